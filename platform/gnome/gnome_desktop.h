#pragma once
// GNOME's mutter, a Wayland compositor that takes no keys from programs (no virtual keyboard,
// no data-control) but runs XWayland: the keypad runs on XWayland; Ctrl+V goes through GNOME's
// remote desktop (the portal, or mutter's own interface where no portal answers), and our text
// is the remote desktop session's own clipboard where the session offers one, else the X11
// clipboard, which the compositor hands to Wayland windows; the hotkeys are shortcuts of the
// GlobalShortcuts portal where the portal has it, else GNOME custom shortcuts that run
// --press N. Without XWayland the keypad can only put a key's text on the
// clipboard, and says so.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop_backend.h"

namespace gd::x11 {
class OutsideKeys;
}

namespace gd::gnome {

class RemoteDesktop;
class RemoteDesktopClipboard;
class RestoreToken;

class GnomeDesktop final : public desktop::DesktopBackend {
  public:
    GnomeDesktop(desktop::DesktopProgram program, bool xwayland, bool waylandSession);
    ~GnomeDesktop() override;

    // Qt runs on XWayland (QT_QPA_PLATFORM=xcb) unless a platform was asked for.
    void chooseQtPlatform() override;
    // How typing goes and how each combination is held (the portal's global shortcuts or GNOME's
    // custom ones); without XWayland
    // only the first line, and the X11 check follows.
    int checkHotkeys(std::FILE* out) override;
    std::unique_ptr<DeliveryPorts> deliveryPorts(desktop::HostContext& context) override;
    std::unique_ptr<HotkeyRegistrar> hotkeys(desktop::HostContext& context,
                                             desktop::HotkeyPressed pressed,
                                             desktop::HotkeysMoved moved) override;
    DeliveryTiming timing() const override;
    Desktop keyNaming() const override { return Desktop::X11; }
    // On XWayland the keypad never takes the focus: a click on a key leaves it in the user's
    // window, where the paste goes at once.
    void windowMade(QWidget& window) override;
    // Offers once, in a box, to create the GNOME custom shortcuts that are missing, where the
    // portal holds no global shortcuts.
    void beforeHotkeys(const QString& caption) override;
    // Starts the remote desktop session (explained first where the portal will ask the user),
    // or tells the user to paste with Ctrl+V where there is none.
    void started(const QString& caption, std::function<void(std::string_view)> trace) override;

  private:
    // The box that says why GNOME is about to ask; go once it is closed.
    void explain(std::function<void()> go);
    void tell(const std::string& whyNot);
    // The session bus's portal holds global shortcuts: asked once, after telling the portal who
    // we are (before any other request of ours reaches it).
    bool portalShortcuts();

    desktop::DesktopProgram program_;
    std::string name_;
    bool xwayland_;
    bool waylandSession_;
    bool onX11_ = false; // the keypad runs on XWayland
    QString caption_;
    std::function<void(std::string_view)> trace_;
    std::unique_ptr<RestoreToken> token_;
    std::unique_ptr<RemoteDesktop> remote_;
    std::unique_ptr<x11::OutsideKeys> keys_;            // through remote_
    std::unique_ptr<RemoteDesktopClipboard> clipboard_; // remote_'s, where it has one
    std::string whyNot_;                                // why there is no remote desktop
    bool told_ = false;
    std::optional<bool> portalShortcuts_;
};

} // namespace gd::gnome

#pragma once
// Both keypads where the Wayland compositor takes no keys from programs (no virtual keyboard,
// no data-control) but runs XWayland, as GNOME's mutter does: the keypad runs on XWayland and
// owns the X11 clipboard, which the compositor hands to Wayland windows; Ctrl+V goes through
// GNOME's remote desktop (the portal, or mutter's own interface where no portal answers); the
// hotkeys are GNOME custom shortcuts that run --press N. Chosen by what the compositor and the
// session bus offer, never by the desktop's name.
//
//   gd::chooseQtPlatform();                          // before QApplication
//   auto gnome = gd::GnomeDesktop::find("harfpad", table);   // null where it does not apply
//   if (gnome) gnome->offerShortcuts(caption);       // once, before the hotkeys are registered
//   if (gnome) gnome->addTo(options);                // keys and hotkeys of the keypad host
//   ... host.start(); window.show();
//   if (gnome) gnome->start(caption, trace); else tellIfWaylandSession(...);
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hotkey_table.h"
#include "keypad_host.h"

namespace gd {

namespace gnome {
class RemoteDesktop;
class RestoreToken;
} // namespace gnome

// On such a compositor, with XWayland there and no platform asked for, Qt runs on XWayland
// (QT_QPA_PLATFORM=xcb).
void chooseQtPlatform();

// --check-hotkeys on such a compositor: how typing goes and how each combination is held by
// GNOME's shortcuts; without XWayland only the first line, and the X11 check follows; nothing
// elsewhere.
std::optional<int> checkGnomeHotkeys(int argc, char** argv, const char* program,
                                     std::span<const HotkeyEntry> table, std::FILE* out);

class GnomeDesktop {
  public:
    static std::unique_ptr<GnomeDesktop> find(const char* program,
                                              std::span<const HotkeyEntry> table);
    ~GnomeDesktop();

    // Offers once, in a box, to create the GNOME shortcuts that are missing.
    void offerShortcuts(const QString& caption);
    void addTo(x11::KeypadHostOptions& options);
    // Starts the remote desktop session (explained first where the portal will ask the user),
    // or tells the user to paste with Ctrl+V where there is none.
    void start(const QString& caption, std::function<void(std::string_view)> trace);

  private:
    GnomeDesktop(const char* program, std::span<const HotkeyEntry> table);
    // The box that says why GNOME is about to ask; go once it is closed.
    void explain(std::function<void()> go);
    void tell(const std::string& whyNot);

    std::string program_;
    std::span<const HotkeyEntry> table_;
    QString caption_;
    std::function<void(std::string_view)> trace_;
    std::unique_ptr<gnome::RestoreToken> token_;
    std::unique_ptr<gnome::RemoteDesktop> remote_;
    std::string whyNot_; // why there is no remote desktop
    bool told_ = false;
};

} // namespace gd

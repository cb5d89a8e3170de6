#pragma once
// The X11 desktop: hotkeys grabbed on the root window, keys through XTest, the X11 clipboard.
// Also the ports of any desktop whose keypad runs on X (XWayland) and whose compositor types
// nothing for it.
#include <memory>
#include <string>

#include "desktop_backend.h"

namespace gd::x11 {

class OutsideClipboard;
class OutsideKeys;

// X11's ports where Qt runs on X, with keys typed another way than XTest where outsideKeys is
// given, and copies held another way than the X11 clipboard where outsideClipboard is (while
// it is on); the clipboard alone elsewhere.
std::unique_ptr<DeliveryPorts> portsUnderQt(desktop::HostContext& context,
                                            OutsideKeys* outsideKeys = nullptr,
                                            OutsideClipboard* outsideClipboard = nullptr);

class X11Desktop final : public desktop::DesktopBackend {
  public:
    // waylandSession: the login manager calls the session Wayland's though no compositor
    // answers; the user is told what cannot work and the check fails.
    X11Desktop(desktop::DesktopProgram program, bool waylandSession);

    int checkHotkeys(std::FILE* out) override;
    std::unique_ptr<DeliveryPorts> deliveryPorts(desktop::HostContext& context) override;
    std::unique_ptr<HotkeyRegistrar> hotkeys(desktop::HostContext& context,
                                             desktop::HotkeyPressed pressed,
                                             desktop::HotkeysMoved moved) override;
    DeliveryTiming timing() const override;
    Desktop keyNaming() const override { return Desktop::X11; }
    void started(const QString& caption, std::function<void(std::string_view)> trace) override;

  private:
    desktop::DesktopProgram program_;
    bool waylandSession_;
};

} // namespace gd::x11

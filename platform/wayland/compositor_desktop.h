#pragma once
// What the compositors that type for us (wlroots', KWin) share: the delivery ports through our
// own keyboard and data-control, or, where the compositor gives neither, those of whatever Qt
// runs on; the hotkeys where the compositor holds none for us; the timing, the naming of Super
// and the start-up notice that follow from which ports opened.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop_backend.h"

namespace gd::wayland {

class WindowFocus;

class CompositorDesktop : public desktop::DesktopBackend {
  public:
    // X11 grabs where Qt runs on XWayland (they reach X11 windows only), else none: the
    // compositor's own bindings run --press.
    std::unique_ptr<HotkeyRegistrar> hotkeys(desktop::HostContext& context,
                                             desktop::HotkeyPressed pressed,
                                             desktop::HotkeysMoved moved) override;
    DeliveryTiming timing() const override;
    // As on X11 wherever Qt or the ports are X11's.
    Desktop keyNaming() const override;
    // Tells a Wayland session's user why the compositor cannot take our keys, where it cannot.
    void started(const QString& caption, std::function<void(std::string_view)> trace) override;

  protected:
    CompositorDesktop(desktop::DesktopProgram program, bool waylandSession)
        : program_(program), waylandSession_(waylandSession) {}

    // windows: what the compositor tells of other programs' windows, or why it tells nothing
    // (windowsWhyNot, traced once the ports are open: a key used in the keypad then keeps the
    // focus there); keymapResets: how many times it may have replaced our keyboard's keymap,
    // where it tells.
    std::unique_ptr<DeliveryPorts> openPorts(desktop::HostContext& context, WindowFocus* windows,
                                             const std::string& windowsWhyNot,
                                             std::function<std::uint64_t()> keymapResets = {});

    const desktop::DesktopProgram& program() const { return program_; }
    bool waylandSession() const { return waylandSession_; }

  private:
    desktop::DesktopProgram program_;
    bool waylandSession_;
    bool onX11_ = false;
    bool ownPorts_ = false; // the compositor's, not Qt's platform's
    std::string whyNot_;    // why the compositor cannot deliver, if so
};

} // namespace gd::wayland

#pragma once
// A wlroots compositor (sway and the like): keys through our virtual keyboard, the clipboard
// through data-control, hotkeys as the compositor's own bindings that run --press N. sway's IPC,
// where it answers, names and activates the window the user was typing in, and runs our
// bindings' commands.
#include <memory>
#include <string>

#include "desktop_backend.h"

namespace gd::wayland {

class SwayIpc;

class WlrootsDesktop final : public desktop::DesktopBackend {
  public:
    WlrootsDesktop(desktop::DesktopProgram program, bool waylandSession);
    ~WlrootsDesktop() override;

    int checkHotkeys(std::FILE* out) override;
    std::unique_ptr<DeliveryPorts> deliveryPorts(desktop::HostContext& context) override;
    std::unique_ptr<HotkeyRegistrar> hotkeys(desktop::HostContext& context,
                                             desktop::HotkeyPressed pressed,
                                             desktop::HotkeysMoved moved) override;
    DeliveryTiming timing() const override;
    Desktop keyNaming() const override;
    void started(const QString& caption, std::function<void(std::string_view)> trace) override;

  private:
    desktop::DesktopProgram program_;
    bool waylandSession_;
    std::unique_ptr<SwayIpc> sway_;
    bool onX11_ = false;
    bool ownPorts_ = false;
    std::string whyNot_; // why the compositor cannot deliver, if so
};

} // namespace gd::wayland

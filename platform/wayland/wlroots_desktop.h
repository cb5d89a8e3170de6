#pragma once
// A wlroots compositor (sway, labwc and the like): keys through our virtual keyboard, the
// clipboard through data-control, hotkeys as the compositor's own bindings that run --press N.
// The window the user was typing in is named and activated through sway's IPC, where it answers
// (it also runs our bindings' commands), else through the foreign-toplevel list.
#include <memory>
#include <string>

#include "compositor_identity.h"
#include "desktop_backend.h"

namespace gd::wayland {

class WindowFocus;

class WlrootsDesktop final : public desktop::DesktopBackend {
  public:
    WlrootsDesktop(desktop::DesktopProgram program, Compositor compositor, bool waylandSession);
    ~WlrootsDesktop() override;

    // What to bind in the compositor, and how.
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
    Compositor compositor_;
    bool waylandSession_;
    std::unique_ptr<WindowFocus> windows_;
    bool onX11_ = false;
    bool ownPorts_ = false;
    std::string whyNot_; // why the compositor cannot deliver, if so
};

} // namespace gd::wayland

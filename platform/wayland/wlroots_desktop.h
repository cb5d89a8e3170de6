#pragma once
// A wlroots compositor (sway, labwc and the like): keys through our virtual keyboard, the
// clipboard through data-control, hotkeys as the compositor's own bindings that run --press N.
// The window the user was typing in is named and activated through sway's IPC, where it answers
// (it also runs our bindings' commands), else through the foreign-toplevel list.
#include <memory>
#include <string>

#include "compositor_desktop.h"
#include "compositor_identity.h"

namespace gd::wayland {

class WindowFocus;

class WlrootsDesktop final : public CompositorDesktop {
  public:
    WlrootsDesktop(desktop::DesktopProgram program, Compositor compositor, bool waylandSession);
    ~WlrootsDesktop() override;

    // What to bind in the compositor, and how.
    int checkHotkeys(std::FILE* out) override;
    std::unique_ptr<DeliveryPorts> deliveryPorts(desktop::HostContext& context) override;

  private:
    Compositor compositor_;
    std::unique_ptr<WindowFocus> windows_;
};

} // namespace gd::wayland

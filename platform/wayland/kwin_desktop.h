#pragma once
// KWin: keys through its fake input and the clipboard through data-control (both offered to
// programs its .desktop entry lists for them), the window the user was typing in from its
// window list, and the hotkeys as kglobalaccel's global shortcuts, written in the current
// keyboard layout and written again when it changes.
#include <memory>
#include <string>

#include "compositor_desktop.h"

namespace gd::wayland {

class PlasmaWindows;

class KWinDesktop final : public CompositorDesktop {
  public:
    KWinDesktop(desktop::DesktopProgram program, bool waylandSession);
    ~KWinDesktop() override;

    // Through kglobalaccel where it answers, else as on X11.
    int checkHotkeys(std::FILE* out) override;
    std::unique_ptr<DeliveryPorts> deliveryPorts(desktop::HostContext& context) override;
    // kglobalaccel's global shortcuts where it answers.
    std::unique_ptr<HotkeyRegistrar> hotkeys(desktop::HostContext& context,
                                             desktop::HotkeyPressed pressed,
                                             desktop::HotkeysMoved moved) override;

  private:
    std::unique_ptr<PlasmaWindows> windows_;
};

} // namespace gd::wayland

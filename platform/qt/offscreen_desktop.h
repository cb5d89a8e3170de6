#pragma once
// Neither a Wayland compositor nor an X display: the keypad runs offscreen (as in tests), and a
// key's text goes on Qt's clipboard alone. No hotkey can be held.
#include "desktop_backend.h"

namespace gd::qt {

class OffscreenDesktop final : public desktop::DesktopBackend {
  public:
    OffscreenDesktop(desktop::DesktopProgram program, bool waylandSession);

    int checkHotkeys(std::FILE* out) override;
    std::unique_ptr<DeliveryPorts> deliveryPorts(desktop::HostContext& context) override;
    std::unique_ptr<HotkeyRegistrar> hotkeys(desktop::HostContext& context,
                                             desktop::HotkeyPressed pressed,
                                             desktop::HotkeysMoved moved) override;
    DeliveryTiming timing() const override;
    Desktop keyNaming() const override { return Desktop::X11; }
    void started(const QString&, std::function<void(std::string_view)>) override {}

  private:
    desktop::DesktopProgram program_;
    bool waylandSession_;
};

} // namespace gd::qt

#pragma once
// The core's keystrokes on the virtual keyboard: virtual-key codes become the keycodes of the
// keymap we upload, so a Ctrl+V is a Ctrl+V whatever layout the user has. The events go out
// with the ports' flush().
#include "key_injector.h"

namespace gd::wayland {

class VirtualKeyboard;

class VirtualKeyInjector final : public KeyInjector {
  public:
    explicit VirtualKeyInjector(VirtualKeyboard& keyboard) : keyboard_(keyboard) {}

    std::uint32_t scanCodeOf(VirtualKey code) override;
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;

  private:
    VirtualKeyboard& keyboard_;
};

} // namespace gd::wayland

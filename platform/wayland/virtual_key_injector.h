#pragma once
// The core's keystrokes on the virtual keyboard: virtual-key codes become the keycodes of the
// keymap we upload, so a Ctrl+V is a Ctrl+V whatever layout the user has.
#include "key_injector.h"

namespace gd::wayland {

class Connection;
class VirtualKeyboard;

class VirtualKeyInjector final : public KeyInjector {
  public:
    VirtualKeyInjector(Connection& connection, VirtualKeyboard& keyboard)
        : connection_(connection), keyboard_(keyboard) {}

    std::uint32_t MapVirtualKey(VirtualKey code) override;
    void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;

  private:
    Connection& connection_;
    VirtualKeyboard& keyboard_;
};

} // namespace gd::wayland

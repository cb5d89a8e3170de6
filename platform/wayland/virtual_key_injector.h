#pragma once
// The core's keystrokes on the program's keyboard: virtual-key codes become the keycodes of its
// keymap (the one we upload, or the seat's on KWin), so a Ctrl+V is a Ctrl+V whatever layout
// the user has. The events go out with the ports' flush().
#include <vector>

#include "key_injector.h"

namespace gd::wayland {

class KeyDevice;

class VirtualKeyInjector final : public KeyInjector {
  public:
    explicit VirtualKeyInjector(KeyDevice& keyboard) : keyboard_(keyboard) {}

    // Every keysym a keystroke of ours may need: all a keyboard of ours has to carry.
    static std::vector<std::uint32_t> keysyms();

    std::uint32_t scanCodeOf(VirtualKey code) override;
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;

  private:
    KeyDevice& keyboard_;
};

} // namespace gd::wayland

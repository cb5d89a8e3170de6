/*
 * Turns a virtual-key code into a keycode by way of its keysym, then sends presses and releases by
 * that keycode alone; 0 stands for no such key and is dropped on sending.
 */
#include "virtual_key_injector.h"

#include "key_device.h"
#include "virtual_key_keysyms.h"

namespace gd::wayland {

std::vector<std::uint32_t> VirtualKeyInjector::keysyms() {
    return xkb::deliveryKeysyms();
}

std::uint32_t VirtualKeyInjector::scanCodeOf(VirtualKey code) {
    const std::uint32_t keysym = xkb::keysymOf(code);
    return keysym ? keyboard_.keycodeFor(keysym) : 0;
}

void VirtualKeyInjector::sendKeyEvent(std::uint8_t /*vk*/, std::uint8_t keycode,
                                      std::uint32_t flags) {
    if (keycode == 0)
        return;
    keyboard_.key(keycode, (flags & KEYEVENTF_KEYUP) == 0);
}

} // namespace gd::wayland

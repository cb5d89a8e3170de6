/*
 * Passes scan code lookups and key events straight to user32, keeping no state of its own.
 */
#include "system_key_injector.h"

namespace gd::win32 {

std::uint32_t SystemKeyInjector::scanCodeOf(VirtualKey code) {
    return MapVirtualKeyA(code, MAPVK_VK_TO_VSC);
}

void SystemKeyInjector::sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    keybd_event(vk, scan, flags, 0);
}

} // namespace gd::win32

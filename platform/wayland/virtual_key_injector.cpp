#include "virtual_key_injector.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "key_device.h"

namespace gd::wayland {
namespace {

// Letters map to their small keysym (the key, not the character), digits to the main row,
// modifiers to their left-hand key, as MapVirtualKey does. 0 where there is none.
std::uint32_t keysymFor(VirtualKey code) {
    if (code >= 'A' && code <= 'Z')
        return code - 'A' + XKB_KEY_a;
    if (code >= '0' && code <= '9')
        return code;
    switch (code) {
    case VK_TAB:
        return XKB_KEY_Tab;
    case VK_SHIFT:
        return XKB_KEY_Shift_L;
    case VK_CONTROL:
        return XKB_KEY_Control_L;
    case VK_MENU:
        return XKB_KEY_Alt_L;
    case 0x5B: // VK_LWIN
        return XKB_KEY_Super_L;
    case 0x5C: // VK_RWIN
        return XKB_KEY_Super_R;
    default:
        return 0;
    }
}

} // namespace

std::vector<std::uint32_t> VirtualKeyInjector::keysyms() {
    std::vector<std::uint32_t> all;
    for (VirtualKey code = 0; code <= 0xFF; ++code)
        if (const std::uint32_t keysym = keysymFor(code))
            all.push_back(keysym);
    return all;
}

std::uint32_t VirtualKeyInjector::scanCodeOf(VirtualKey code) {
    const std::uint32_t keysym = keysymFor(code);
    return keysym ? keyboard_.keycodeFor(keysym) : 0;
}

void VirtualKeyInjector::sendKeyEvent(std::uint8_t /*vk*/, std::uint8_t keycode,
                                      std::uint32_t flags) {
    if (keycode == 0)
        return;
    keyboard_.key(keycode, (flags & KEYEVENTF_KEYUP) == 0);
}

} // namespace gd::wayland

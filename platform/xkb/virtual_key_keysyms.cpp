/*
 * Maps virtual-key codes to X keysyms with ranges for letters and digits and a switch for the
 * rest, then runs that map over kDeliveryKeys.
 */
#include "virtual_key_keysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "delivery_keys.h"

namespace gd::xkb {

Keysym keysymOf(VirtualKey code) {
    // 'V' (0x56) becomes 0x76, the keysym of v.
    if (code >= 'A' && code <= 'Z')
        return code - 'A' + XKB_KEY_a;
    // Digit keysyms equal their ASCII codes.
    if (code >= '0' && code <= '9')
        return code;
    switch (code) {
    case VK_TAB:
        return XKB_KEY_Tab;
    case VK_INSERT:
        return XKB_KEY_Insert;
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

std::vector<Keysym> deliveryKeysyms() {
    std::vector<Keysym> all;
    for (const VirtualKey code : kDeliveryKeys)
        all.push_back(keysymOf(code));
    return all;
}

} // namespace gd::xkb

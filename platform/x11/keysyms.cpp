/*
 * Translates by two range checks and a switch, with no question to the X server: 'A' (0x41) gives
 * 'a' (0x61), while '7' has the same value on both sides.
 */
#include "keysyms.h"

namespace gd::x11 {

Keysym keysymForVirtualKey(VirtualKey code) {
    if (code >= 'A' && code <= 'Z')
        return code - 'A' + 'a';
    if (code >= '0' && code <= '9')
        return code;
    switch (code) {
    case VK_TAB:
        return XK_Tab_;
    case 0x2D: // VK_INSERT
        return XK_Insert_;
    case VK_SHIFT:
        return XK_Shift_L_;
    case VK_CONTROL:
        return XK_Control_L_;
    case VK_MENU:
        return XK_Alt_L_;
    case 0x5B: // VK_LWIN
        return XK_Super_L_;
    case 0x5C: // VK_RWIN
        return XK_Super_R_;
    default:
        return 0;
    }
}

} // namespace gd::x11

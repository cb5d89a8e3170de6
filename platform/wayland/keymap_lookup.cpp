/*
 * Walks the keycodes from lowest to highest and compares every symbol on layout 0, level 0 with
 * the keysym, so where several keys give it the lowest keycode wins.
 */
#include "keymap_lookup.h"

#include <xkbcommon/xkbcommon.h>

namespace gd::wayland {

std::uint32_t firstLevelKeycode(xkb_keymap* keymap, std::uint32_t keysym) {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= last; ++code) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i) {
            if (syms[i] == keysym)
                return code;
        }
    }
    return 0;
}

} // namespace gd::wayland

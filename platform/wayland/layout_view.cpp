/*
 * Answers which key types what in one layout by asking an xkb state locked to that layout, so that
 * xkb itself settles the group of keys that have fewer. The searches walk the keycodes upwards and
 * return the first match, with 0 for no key. The two wider searches begin with firstLevelKey() and
 * go on only when it finds nothing. The destructor releases the state alone; the caller keeps its
 * own reference to the keymap.
 */
#include "layout_view.h"

#include <xkbcommon/xkbcommon.h>

namespace gd::wayland {

LayoutView::LayoutView(xkb_keymap* keymap, std::uint32_t layout)
    : keymap_(keymap), layout_(layout), state_(keymap ? xkb_state_new(keymap) : nullptr) {
    // The last argument is the locked layout; the zero masks leave every modifier up.
    if (state_)
        xkb_state_update_mask(state_, 0, 0, 0, 0, 0, layout);
}

LayoutView::~LayoutView() {
    xkb_state_unref(state_);
}

bool LayoutView::valid() const {
    // xkb wraps a locked layout that is out of range into those the keymap has, so the state works
    // even then and only this comparison tells.
    return state_ && layout_ < xkb_keymap_num_layouts(keymap_);
}

std::uint32_t LayoutView::layoutOf(std::uint32_t keycode) const {
    return state_ ? xkb_state_key_get_layout(state_, keycode) : XKB_LAYOUT_INVALID;
}

std::uint32_t LayoutView::keysymAt(std::uint32_t keycode, std::uint32_t level) const {
    const xkb_layout_index_t layout = layoutOf(keycode);
    const xkb_keysym_t* syms = nullptr;
    if (layout == XKB_LAYOUT_INVALID ||
        xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, level, &syms) != 1)
        return XKB_KEY_NoSymbol;
    return syms[0];
}

std::uint32_t LayoutView::firstLevelKey(std::uint32_t keysym) const {
    if (!state_)
        return 0;
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= last; ++code) {
        const xkb_layout_index_t layout = layoutOf(code);
        const xkb_keysym_t* syms = nullptr;
        const int count = layout == XKB_LAYOUT_INVALID
                              ? 0
                              : xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms);
        // Unlike keysymAt(), this accepts a level with several keysyms if one of them matches.
        for (int i = 0; i < count; ++i) {
            if (syms[i] == keysym)
                return code;
        }
    }
    return 0;
}

std::uint32_t LayoutView::shortcutKey(std::uint32_t keysym) const {
    if (const std::uint32_t own = firstLevelKey(keysym))
        return own;
    if (!valid())
        return 0;
    constexpr xkb_keysym_t kLastLatin1 = 0xFF; // Latin-1 keysyms are their code points
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap_);
    for (xkb_layout_index_t other = 0; other < layouts; ++other) {
        if (other == layout_)
            continue;
        const std::uint32_t code = LayoutView(keymap_, other).firstLevelKey(keysym);
        // With us,ru and Russian current, v is found on keycode 55 of us; here that key types
        // Cyrillic em (0x6cd), above 0xFF, so 55 is returned. A key that types a Latin-1 character
        // here is passed over, as programs read it as that character.
        if (code != 0 && keysymAt(code, 0) > kLastLatin1)
            return code;
    }
    return 0;
}

std::uint32_t LayoutView::keyTyping(std::uint32_t keysym) const {
    if (const std::uint32_t unshifted = firstLevelKey(keysym))
        return unshifted;
    if (!state_)
        return 0;
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= last; ++code) {
        const xkb_layout_index_t layout = layoutOf(code);
        if (layout == XKB_LAYOUT_INVALID)
            continue;
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, code, layout);
        // Level 0 was already searched by firstLevelKey().
        for (xkb_level_index_t level = 1; level < levels; ++level) {
            if (keysymAt(code, level) == keysym)
                return code;
        }
    }
    return 0;
}

std::uint32_t LayoutView::shiftedKeysym(std::uint32_t keycode) const {
    // A state of its own, so that state_ keeps its modifiers up for the other lookups; it starts
    // without a layout and has to be given layout_ again.
    xkb_state* shifted = keymap_ ? xkb_state_new(keymap_) : nullptr;
    if (!shifted)
        return XKB_KEY_NoSymbol;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    xkb_state_update_mask(shifted, 1u << shift, 0, 0, 0, 0, layout_);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(shifted, keycode);
    xkb_state_unref(shifted);
    return keysym;
}

} // namespace gd::wayland

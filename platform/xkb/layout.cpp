/*
 * Finds which key gives a keysym in one group, and what a key gives there. The constructor locks
 * the group into an xkb state, which groupOf() then asks key by key, since a key may have fewer
 * groups than the keymap. The searches rest on keyAtLevel(), which scans one level over all
 * keycodes: firstLevelKey() stops after the first level, keyTyping() goes deeper, and
 * shortcutKey() also turns to the other groups.
 */
#include "layout.h"

#include <algorithm>
#include <xkbcommon/xkbcommon.h>

namespace gd::xkb {

Layout::Layout(xkb_keymap* keymap, std::uint32_t group, std::span<const Keycode> leftOut)
    : keymap_(keymap), group_(group), state_(keymap ? xkb_state_new(keymap) : nullptr),
      leftOut_(leftOut.begin(), leftOut.end()) {
    if (state_)
        xkb_state_update_mask(state_, 0, 0, 0, 0, 0, group);
}

Layout::~Layout() {
    xkb_state_unref(state_);
}

bool Layout::valid() const {
    return state_ && group_ < xkb_keymap_num_layouts(keymap_);
}

std::uint32_t Layout::groupOf(Keycode keycode) const {
    if (!state_ || std::find(leftOut_.begin(), leftOut_.end(), keycode) != leftOut_.end())
        return XKB_LAYOUT_INVALID;
    // A key with fewer groups is brought into its own range: one with a single group answers 0
    // even where group_ is 1.
    return xkb_state_key_get_layout(state_, keycode);
}

Keysym Layout::keysymAt(Keycode keycode, std::uint32_t level) const {
    const xkb_layout_index_t group = groupOf(keycode);
    const xkb_keysym_t* syms = nullptr;
    // A level with several keysyms counts as having none, since no single one stands for it.
    if (group == XKB_LAYOUT_INVALID ||
        xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, level, &syms) != 1)
        return XKB_KEY_NoSymbol;
    return syms[0];
}

Keysym Layout::shiftedKeysym(Keycode keycode) const {
    // A state of its own, so that Shift never reaches state_, which the other lookups share.
    xkb_state* shifted = keymap_ ? xkb_state_new(keymap_) : nullptr;
    if (!shifted)
        return XKB_KEY_NoSymbol;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    xkb_state_update_mask(shifted, 1u << shift, 0, 0, 0, 0, group_);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(shifted, keycode);
    xkb_state_unref(shifted);
    return keysym;
}

Keycode Layout::keyAtLevel(Keysym keysym, std::uint32_t level, bool& deeper) const {
    deeper = false;
    if (!state_ || keysym == XKB_KEY_NoSymbol)
        return 0;
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= last; ++code) {
        const xkb_layout_index_t group = groupOf(code);
        if (group == XKB_LAYOUT_INVALID ||
            level >= xkb_keymap_num_levels_for_key(keymap_, code, group))
            continue;
        // Some key has this level, so keyTyping() has reason to try the next one.
        deeper = true;
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, group, level, &syms);
        if (std::find(syms, syms + std::max(count, 0), keysym) != syms + std::max(count, 0))
            return code;
    }
    return 0;
}

Keycode Layout::firstLevelKey(Keysym keysym) const {
    bool deeper = false;
    return keyAtLevel(keysym, 0, deeper);
}

Keycode Layout::keyTyping(Keysym keysym) const {
    // A lower level outranks a lower keycode. Where no key has more than four levels, the pass at
    // level 4 leaves deeper false and the search ends with 0.
    bool deeper = true;
    for (std::uint32_t level = 0; deeper; ++level)
        if (const Keycode code = keyAtLevel(keysym, level, deeper))
            return code;
    return 0;
}

Keycode Layout::shortcutKey(Keysym keysym) const {
    if (const Keycode own = firstLevelKey(keysym))
        return own;
    if (!valid())
        return 0;
    constexpr xkb_keysym_t kLastLatin1 = 0xFF; // Latin-1 keysyms are their code points
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap_);
    for (xkb_layout_index_t other = 0; other < groups; ++other) {
        if (other == group_)
            continue;
        const Keycode code = Layout(keymap_, other, leftOut_).firstLevelKey(keysym);
        // Taken only where this group puts a keysym beyond Latin-1 on the key: with Russian in
        // use, the US v key gives Cyrillic_em (0x6cd) and passes, while a key that gives w (0x77)
        // here is passed over, as it has a Latin letter of its own.
        if (code != 0 && keysymAt(code, 0) > kLastLatin1)
            return code;
    }
    return 0;
}

} // namespace gd::xkb

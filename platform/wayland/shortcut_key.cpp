#include "shortcut_key.h"

#include <QChar>
#include <QtCore/qnamespace.h>
#include <xkbcommon/xkbcommon.h>

namespace gd::wayland {
namespace {

// Letters by their small keysym, digits by their own: the keys the hotkey tables use.
xkb_keysym_t keysymOf(VirtualKey key) {
    if (key >= 'A' && key <= 'Z')
        return XKB_KEY_a + (key - 'A');
    if (key >= '0' && key <= '9')
        return key;
    return XKB_KEY_NoSymbol;
}

// Qt names a printable key by its capital letter's code point.
int qtKeyOf(xkb_keysym_t keysym) {
    const char32_t character = xkb_keysym_to_utf32(keysym);
    if (character == 0 || character > 0xFFFF)
        return 0;
    return QChar(static_cast<char16_t>(character)).toUpper().unicode();
}

// As KWin decides whether Shift stays part of a shortcut.
bool isLetter(xkb_keysym_t keysym) {
    return QChar::isLetter(xkb_keysym_to_utf32(keysym));
}

xkb_keysym_t keysymAt(xkb_keymap* keymap, xkb_keycode_t code, xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    return xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) == 1 ? syms[0]
                                                                                : XKB_KEY_NoSymbol;
}

// The key that types keysym unshifted, else on any level of the first layout; 0 where none.
xkb_keycode_t keyTyping(xkb_keymap* keymap, xkb_keysym_t keysym) {
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t code = first; code <= last; ++code) {
        if (keysymAt(keymap, code, 0) == keysym)
            return code;
    }
    for (xkb_keycode_t code = first; code <= last; ++code) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
        for (xkb_level_index_t level = 1; level < levels; ++level) {
            if (keysymAt(keymap, code, level) == keysym)
                return code;
        }
    }
    return 0;
}

// What the key types with Shift held.
xkb_keysym_t shiftedKeysym(xkb_keymap* keymap, xkb_keycode_t keycode) {
    xkb_state* state = xkb_state_new(keymap);
    if (!state)
        return XKB_KEY_NoSymbol;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    xkb_state_update_mask(state, 1u << shift, 0, 0, 0, 0, 0);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, keycode);
    xkb_state_unref(state);
    return keysym;
}

} // namespace

int kglobalaccelKey(xkb_keymap* keymap, HotkeyModifiers modifiers, VirtualKey key) {
    const xkb_keysym_t plain = keysymOf(key);
    if (!keymap || plain == XKB_KEY_NoSymbol)
        return 0;
    int qtModifiers = 0;
    if (modifiers & MOD_CONTROL)
        qtModifiers |= Qt::CTRL;
    if (modifiers & MOD_ALT)
        qtModifiers |= Qt::ALT;
    if (modifiers & MOD_WIN)
        qtModifiers |= Qt::META;
    const xkb_keycode_t keycode = keyTyping(keymap, plain);
    if (keycode == 0) {
        // KWin, like Qt, names a key of a non-Latin layout by the Latin letter under it.
        if (!isLetter(plain))
            return 0;
        return qtModifiers | ((modifiers & MOD_SHIFT) ? int(Qt::SHIFT) : 0) | int(key);
    }
    xkb_keysym_t typed = keysymAt(keymap, keycode, 0);
    if (modifiers & MOD_SHIFT) {
        typed = shiftedKeysym(keymap, keycode);
        if (typed == XKB_KEY_NoSymbol || isLetter(typed))
            qtModifiers |= Qt::SHIFT;
        if (typed == XKB_KEY_NoSymbol)
            typed = keysymAt(keymap, keycode, 0);
    }
    const int qtKey = qtKeyOf(typed);
    return qtKey ? (qtModifiers | qtKey) : 0;
}

} // namespace gd::wayland

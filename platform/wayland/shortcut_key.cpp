#include "shortcut_key.h"

#include <QChar>
#include <QtCore/qnamespace.h>
#include <xkbcommon/xkbcommon.h>

#include "seat_keymap.h"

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

bool isLetter(xkb_keysym_t keysym) {
    return xkb_keysym_to_upper(keysym) != xkb_keysym_to_lower(keysym);
}

} // namespace

int kglobalaccelKey(const SeatKeymap& keymap, HotkeyModifiers modifiers, VirtualKey key) {
    const xkb_keysym_t plain = keysymOf(key);
    const std::uint32_t keycode = plain ? keymap.keycodeFor(plain) : 0;
    if (keycode == 0)
        return 0;
    int qtModifiers = 0;
    if (modifiers & MOD_CONTROL)
        qtModifiers |= Qt::CTRL;
    if (modifiers & MOD_ALT)
        qtModifiers |= Qt::ALT;
    if (modifiers & MOD_WIN)
        qtModifiers |= Qt::META;
    xkb_keysym_t typed = plain;
    if (modifiers & MOD_SHIFT) {
        const xkb_keysym_t shifted = keymap.shiftedKeysym(keycode);
        if (shifted == XKB_KEY_NoSymbol || isLetter(shifted))
            qtModifiers |= Qt::SHIFT;
        else
            typed = shifted;
    }
    const int qtKey = qtKeyOf(typed);
    return qtKey ? (qtModifiers | qtKey) : 0;
}

} // namespace gd::wayland

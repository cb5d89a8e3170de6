#include "shortcut_key.h"

#include <QChar>
#include <QtCore/qnamespace.h>
#include <xkbcommon/xkbcommon.h>

#include "layout.h"
#include "virtual_key_keysyms.h"

namespace gd::wayland {
namespace {

// Letters and digits: the keys the hotkey tables use.
xkb_keysym_t keysymOf(VirtualKey key) {
    const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    return letterOrDigit ? xkb::keysymOf(key) : XKB_KEY_NoSymbol;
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

} // namespace

int qtModifiers(HotkeyModifiers modifiers) {
    int qt = 0;
    if (modifiers & MOD_CONTROL)
        qt |= Qt::CTRL;
    if (modifiers & MOD_SHIFT)
        qt |= Qt::SHIFT;
    if (modifiers & MOD_ALT)
        qt |= Qt::ALT;
    if (modifiers & MOD_WIN)
        qt |= Qt::META;
    return qt;
}

int kglobalaccelKey(xkb_keymap* keymap, std::uint32_t layout, HotkeyModifiers modifiers,
                    VirtualKey key) {
    const xkb_keysym_t plain = keysymOf(key);
    if (!keymap || plain == XKB_KEY_NoSymbol)
        return 0;
    const xkb::Layout view(keymap, layout);
    if (!view.valid())
        return 0;
    // Shift stays or goes with what the key types.
    int held = qtModifiers(modifiers & ~MOD_SHIFT);
    const xkb_keycode_t keycode = view.keyTyping(plain);
    if (keycode == 0) {
        // KWin, like Qt, names a key of a non-Latin layout by the Latin letter under it.
        if (!isLetter(plain))
            return 0;
        return qtModifiers(modifiers) | int(key);
    }
    xkb_keysym_t typed = view.keysymAt(keycode, 0);
    if (modifiers & MOD_SHIFT) {
        typed = view.shiftedKeysym(keycode);
        if (typed == XKB_KEY_NoSymbol || isLetter(typed))
            held |= Qt::SHIFT;
        if (typed == XKB_KEY_NoSymbol)
            typed = view.keysymAt(keycode, 0);
    }
    const int qtKey = qtKeyOf(typed);
    return qtKey ? (held | qtKey) : 0;
}

} // namespace gd::wayland

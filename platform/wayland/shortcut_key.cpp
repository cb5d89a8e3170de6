#include "shortcut_key.h"

#include <QChar>
#include <QtCore/qnamespace.h>
#include <xkbcommon/xkbcommon.h>

#include "layout_view.h"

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

} // namespace

int kglobalaccelKey(xkb_keymap* keymap, std::uint32_t layout, HotkeyModifiers modifiers,
                    VirtualKey key) {
    const xkb_keysym_t plain = keysymOf(key);
    if (!keymap || plain == XKB_KEY_NoSymbol)
        return 0;
    const LayoutView view(keymap, layout);
    if (!view.valid())
        return 0;
    int qtModifiers = 0;
    if (modifiers & MOD_CONTROL)
        qtModifiers |= Qt::CTRL;
    if (modifiers & MOD_ALT)
        qtModifiers |= Qt::ALT;
    if (modifiers & MOD_WIN)
        qtModifiers |= Qt::META;
    const xkb_keycode_t keycode = view.keyTyping(plain);
    if (keycode == 0) {
        // KWin, like Qt, names a key of a non-Latin layout by the Latin letter under it.
        if (!isLetter(plain))
            return 0;
        return qtModifiers | ((modifiers & MOD_SHIFT) ? int(Qt::SHIFT) : 0) | int(key);
    }
    xkb_keysym_t typed = view.keysymAt(keycode, 0);
    if (modifiers & MOD_SHIFT) {
        typed = view.shiftedKeysym(keycode);
        if (typed == XKB_KEY_NoSymbol || isLetter(typed))
            qtModifiers |= Qt::SHIFT;
        if (typed == XKB_KEY_NoSymbol)
            typed = view.keysymAt(keycode, 0);
    }
    const int qtKey = qtKeyOf(typed);
    return qtKey ? (qtModifiers | qtKey) : 0;
}

} // namespace gd::wayland

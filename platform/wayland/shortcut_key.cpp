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

// The keymap in one of its layouts, as KWin reads it while that layout is the current one.
class LayoutView {
  public:
    LayoutView(xkb_keymap* keymap, xkb_layout_index_t layout)
        : keymap_(keymap), layout_(layout), state_(xkb_state_new(keymap)) {
        if (state_)
            xkb_state_update_mask(state_, 0, 0, 0, 0, 0, layout);
    }
    ~LayoutView() { xkb_state_unref(state_); }
    LayoutView(const LayoutView&) = delete;
    LayoutView& operator=(const LayoutView&) = delete;

    bool valid() const { return state_ && layout_ < xkb_keymap_num_layouts(keymap_); }

    xkb_keysym_t keysymAt(xkb_keycode_t code, xkb_level_index_t level) const {
        const xkb_keysym_t* syms = nullptr;
        const xkb_layout_index_t layout = layoutOf(code);
        if (layout == XKB_LAYOUT_INVALID)
            return XKB_KEY_NoSymbol;
        return xkb_keymap_key_get_syms_by_level(keymap_, code, layout, level, &syms) == 1
                   ? syms[0]
                   : XKB_KEY_NoSymbol;
    }

    xkb_level_index_t levels(xkb_keycode_t code) const {
        const xkb_layout_index_t layout = layoutOf(code);
        return layout == XKB_LAYOUT_INVALID ? 0
                                            : xkb_keymap_num_levels_for_key(keymap_, code, layout);
    }

    // The key that types keysym unshifted, else on any level; 0 where none.
    xkb_keycode_t keyTyping(xkb_keysym_t keysym) const {
        const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_);
        const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
        for (xkb_keycode_t code = first; code <= last; ++code) {
            if (keysymAt(code, 0) == keysym)
                return code;
        }
        for (xkb_keycode_t code = first; code <= last; ++code) {
            for (xkb_level_index_t level = 1; level < levels(code); ++level) {
                if (keysymAt(code, level) == keysym)
                    return code;
            }
        }
        return 0;
    }

    // What the key types with Shift held.
    xkb_keysym_t shiftedKeysym(xkb_keycode_t keycode) const {
        xkb_state* shifted = xkb_state_new(keymap_);
        if (!shifted)
            return XKB_KEY_NoSymbol;
        const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
        xkb_state_update_mask(shifted, 1u << shift, 0, 0, 0, 0, layout_);
        const xkb_keysym_t keysym = xkb_state_key_get_one_sym(shifted, keycode);
        xkb_state_unref(shifted);
        return keysym;
    }

  private:
    // A key with fewer layouts than the keymap wraps round to one of its own, as xkb does.
    xkb_layout_index_t layoutOf(xkb_keycode_t code) const {
        return xkb_state_key_get_layout(state_, code);
    }

    xkb_keymap* keymap_;
    xkb_layout_index_t layout_;
    xkb_state* state_;
};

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

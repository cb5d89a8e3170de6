#pragma once
// A hotkey's combination as KWin's global shortcuts see it in a keyboard layout: the Qt key of
// what the key types, with Shift only where the key still types a letter (Super+Shift+C) and not
// where Shift made another character of it (Ctrl+Shift+1 is Ctrl+! on a US keyboard). The key
// is the one that carries the letter or digit, on any level (the digit row of a French keyboard
// types & é " ... unshifted); a layout without the letter at all (Russian) leaves KWin with the
// Latin letter.
#include <cstdint>

#include "virtual_keys.h"

struct xkb_keymap;

namespace gd::wayland {

// The modifiers as Qt's modifier bits, as KWin and kglobalaccel write them.
int qtModifiers(HotkeyModifiers modifiers);

// Qt's modifier bits ORed with a Qt key code, in that layout of the keymap (the xkb group: a
// keymap holds every layout the user switches between); 0 where no key of it types key.
int kglobalaccelKey(xkb_keymap* keymap, std::uint32_t layout, HotkeyModifiers modifiers,
                    VirtualKey key);

} // namespace gd::wayland

#pragma once
// A hotkey's combination as KWin's global shortcuts see it in the seat's layout: the Qt key of
// what the key types, with Shift only where it left the key itself (a capital letter) and not
// where it made another character (Ctrl+Shift+1 is Ctrl+! on a US keyboard).
#include "virtual_keys.h"

namespace gd::wayland {

class SeatKeymap;

// Qt's modifier bits ORed with a Qt key code; 0 where no key of the layout types key.
int kglobalaccelKey(const SeatKeymap& keymap, HotkeyModifiers modifiers, VirtualKey key);

} // namespace gd::wayland

#pragma once
// The core's virtual-key codes as keysyms, for every front end that presses keys by keysym (X11,
// Wayland, GNOME's remote desktop).
#include <cstdint>
#include <vector>

#include "virtual_keys.h"

namespace gd::xkb {

using Keysym = std::uint32_t;

// Letters map to their small keysym (the key, not the character), digits to the main row,
// modifiers to their left-hand key, as MapVirtualKey does. 0 where there is none.
Keysym keysymOf(VirtualKey code);
// Every keysym a virtual key maps to: all a keyboard that types our keystrokes has to carry.
std::vector<Keysym> virtualKeyKeysyms();

} // namespace gd::xkb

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
// The keysyms of every key a delivery presses (delivery_keys.h): all a keyboard of ours carries.
std::vector<Keysym> deliveryKeysyms();

} // namespace gd::xkb

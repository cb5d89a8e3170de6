#pragma once
// Finding a key in an xkb keymap, the same for the keymap we upload and the seat's.
#include <cstdint>

struct xkb_keymap;

namespace gd::wayland {

// The keycode (evdev + 8) that gives keysym on the first level of the first layout, 0 where
// none does.
std::uint32_t firstLevelKeycode(xkb_keymap* keymap, std::uint32_t keysym);

} // namespace gd::wayland

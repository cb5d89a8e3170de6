#pragma once
// A keymap holding only some keys of a layout. Every keymap a keyboard of ours brings to the seat
// is compiled again by the compositor and by every client with a keyboard, each time the seat
// switches between the user's keyboard and ours: a whole layout costs each of them milliseconds,
// a handful of keys almost nothing.
#include <cstdint>
#include <span>
#include <string>

struct xkb_keymap;

namespace gd::wayland {

// The keys that give these keysyms on the layout's first level, on the same keycodes, with the
// layout's first two levels and modifier map, as keymap text. Keysyms the layout lacks are left
// out.
std::string keymapSubset(xkb_keymap* layout, std::span<const std::uint32_t> keysyms);

} // namespace gd::wayland

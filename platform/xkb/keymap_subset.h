#pragma once
// A keymap holding only some keys of a layout. Every keymap a keyboard of ours brings to the seat
// is compiled again by the compositor and by every client with a keyboard, each time the seat
// switches between the user's keyboard and ours: a whole layout costs each of them milliseconds,
// a handful of keys almost nothing.
#include <cstdint>
#include <span>
#include <string>

struct xkb_keymap;

namespace gd::xkb {

// The keys that give these keysyms on the first level of the keymap's first layout that types V
// (its first layout where none does), on the same keycodes, with that layout's first two levels
// and the modifier map, as keymap text of one layout, and one key without symbols above them all.
// Keysyms that layout lacks are left out.
std::string keymapSubset(xkb_keymap* layout, std::span<const std::uint32_t> keysyms);

} // namespace gd::xkb

#pragma once
// A snapshot of the server's keyboard and modifier mappings, read over xcb.
#include <array>
#include <cstdint>
#include <vector>

#include "keysyms.h"

struct xcb_connection_t;

namespace gd::x11 {

using Keycode = std::uint8_t;

class Keymap {
  public:
    static Keymap fetch(xcb_connection_t* connection);

    // The first key that carries the keysym, preferring its unshifted position; 0 when none does.
    Keycode keycodeFor(Keysym keysym) const;
    std::vector<Keycode> keycodesFor(Keysym keysym) const;
    // The modifier bit (ShiftMask ... Mod5Mask) that a key carrying the keysym sets, 0 when none.
    std::uint16_t modifierMaskOf(Keysym keysym) const;

  private:
    Keycode minKeycode_ = 0;
    int symsPerKeycode_ = 0;
    std::vector<Keysym> syms_;
    std::array<std::vector<Keycode>, 8> modifierKeys_; // by modifier index, Shift first
};

// Any of the keys is down right now (one round trip).
bool anyKeyDown(xcb_connection_t* connection, const std::vector<Keycode>& keys);

} // namespace gd::x11

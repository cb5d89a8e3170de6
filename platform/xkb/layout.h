#pragma once
// One layout of an xkb keymap, read as programs read keys while it is the current one (the xkb
// group locked to it): a keymap holds every layout the user switches between (us,fr), and a key
// with fewer layouts than the keymap answers for one of its own, as xkb resolves it.
#include <cstdint>
#include <span>
#include <vector>

struct xkb_keymap;
struct xkb_state;

namespace gd::xkb {

using Keysym = std::uint32_t;
using Keycode = std::uint32_t; // xkb's: the X keycode, evdev + 8

class Layout {
  public:
    // leftOut: keycodes that no answer gives (keys we map for a while, not the keyboard's).
    Layout(xkb_keymap* keymap, std::uint32_t group, std::span<const Keycode> leftOut = {});
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // False where the keymap has no such layout.
    bool valid() const;

    // The one keysym on that level of the key, NoSymbol where there is not exactly one.
    Keysym keysymAt(Keycode keycode, std::uint32_t level) const;
    // What the key types with Shift held.
    Keysym shiftedKeysym(Keycode keycode) const;
    // The key with keysym on its first level, 0 where none has.
    Keycode firstLevelKey(Keysym keysym) const;
    // The key that types keysym on the lowest level any key has it on (unshifted before
    // shifted), the lowest keycode among those; 0 where none does.
    Keycode keyTyping(Keysym keysym) const;
    // The key a program reads as keysym in a shortcut (Ctrl+V) while this layout is current:
    // firstLevelKey(), or where this layout has none (Russian has no Latin letters), the key that
    // types it on the first level of another layout and here a character beyond Latin-1, read
    // by toolkits and KWin as the Latin one under it. 0 where none is.
    Keycode shortcutKey(Keysym keysym) const;

  private:
    std::uint32_t groupOf(Keycode keycode) const;
    // The first key (from the lowest keycode) with keysym on that level; 0 where none has.
    // deeper: some key has that level.
    Keycode keyAtLevel(Keysym keysym, std::uint32_t level, bool& deeper) const;

    xkb_keymap* keymap_;
    std::uint32_t group_;
    xkb_state* state_;
    std::vector<Keycode> leftOut_;
};

} // namespace gd::xkb

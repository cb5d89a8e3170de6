#pragma once
// One layout of an xkb keymap, read as the compositor reads keys while it is the current one (the
// xkb group locked to it): a keymap holds every layout the user switches between (us,fr), and a
// key with fewer layouts than the keymap answers for one of its own, as xkb resolves it.
#include <cstdint>

struct xkb_keymap;
struct xkb_state;

namespace gd::wayland {

class LayoutView {
  public:
    LayoutView(xkb_keymap* keymap, std::uint32_t layout);
    ~LayoutView();
    LayoutView(const LayoutView&) = delete;
    LayoutView& operator=(const LayoutView&) = delete;

    // False where the keymap has no such layout.
    bool valid() const;

    // The one keysym on that level of the key, NoSymbol where there is not exactly one.
    std::uint32_t keysymAt(std::uint32_t keycode, std::uint32_t level) const;
    // The keycode (evdev + 8) with keysym on its first level, 0 where none has.
    std::uint32_t firstLevelKey(std::uint32_t keysym) const;
    // The key a program reads as keysym in a shortcut (Ctrl+V) while this layout is current:
    // firstLevelKey(), or where this layout has none (Russian has no Latin letters), the key that
    // types it on the first level of another layout and here a character beyond Latin-1, read
    // by toolkits and KWin as the Latin one under it. 0 where none is.
    std::uint32_t shortcutKey(std::uint32_t keysym) const;
    // The key that types keysym unshifted, else on any level; 0 where none.
    std::uint32_t keyTyping(std::uint32_t keysym) const;
    // What the key types with Shift held.
    std::uint32_t shiftedKeysym(std::uint32_t keycode) const;

  private:
    std::uint32_t layoutOf(std::uint32_t keycode) const;

    xkb_keymap* keymap_;
    std::uint32_t layout_;
    xkb_state* state_;
};

} // namespace gd::wayland

#pragma once
// The keys of an xkb keymap over all its layouts (groups): where a hotkey's letter or a paste's V
// is pressed in the group in use, which keys carry a keysym at all, which carry nothing.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "layout.h"

struct xkb_keymap;

namespace gd::xkb {

// Where a letter or digit can be pressed, and how it was found.
struct KeyPlace {
    enum class Found {
        InLayout,     // a key of the group in use carries it
        InOtherGroup, // only another group of the keymap has it
        AtUsPosition, // no group has it: the key a US layout puts it on, as Windows does
        Nowhere,
    };
    Keycode keycode = 0;
    Found found = Found::Nowhere;
};

class KeymapKeys {
  public:
    // No keymap: no keys.
    KeymapKeys() = default;
    // Holds a reference of its own to the keymap.
    explicit KeymapKeys(xkb_keymap* keymap);

    xkb_keymap* keymap() const { return keymap_.get(); }
    std::uint32_t groups() const;
    Keycode minKeycode() const;
    Keycode maxKeycode() const;

    // A letter's or digit's key: the key that types it in the group (Layout::keyTyping), else
    // in any group, else its US position.
    KeyPlace placeOf(Keysym keysym, std::uint32_t group) const;
    // Every key that carries the keysym in any group, at any level, by keycode.
    std::vector<Keycode> keycodesFor(Keysym keysym) const;
    // Each group has a key other than `except` that types the keysym.
    bool everyGroupHas(Keysym keysym, Keycode except) const;
    // The key carries nothing but the keysym and its capital, in every group and level.
    bool carriesOnly(Keycode keycode, Keysym keysym) const;
    // The key has no group at all: no key of the keyboard sends it.
    bool carriesNothing(Keycode keycode) const;
    // Leaves the keycodes out of every answer: keys we map for a while to type characters,
    // which are no keys of the keyboard.
    void leaveOut(std::vector<Keycode> keycodes) { leftOut_ = std::move(keycodes); }

  private:
    bool isLeftOut(Keycode keycode) const;

    std::shared_ptr<xkb_keymap> keymap_;
    std::vector<Keycode> leftOut_;
};

} // namespace gd::xkb

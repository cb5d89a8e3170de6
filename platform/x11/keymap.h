#pragma once
// A snapshot of the server's keyboard: which keysyms every key carries in each group (layout)
// of the XKB keymap, read with xkbcommon, and the core modifier mapping.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "keysyms.h"

struct xcb_connection_t;
struct xkb_keymap;

namespace gd::x11 {

using Keycode = std::uint8_t;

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

class Keymap {
  public:
    // An empty map (no keys) when the server has no XKB.
    static Keymap fetch(xcb_connection_t* connection);
    // The group in use now, one round trip; nullopt without XKB.
    std::optional<int> currentGroup(xcb_connection_t* connection) const;
    // The XKB extension's first event code, 0 without XKB.
    std::uint8_t xkbFirstEvent() const { return xkbFirstEvent_; }

    int group() const { return group_; }

    // The first key that carries the keysym in the group in use, preferring its unshifted
    // position; 0 when none does.
    Keycode keycodeFor(Keysym keysym) const;
    // Every key that carries the keysym in any group, at any level.
    std::vector<Keycode> keycodesFor(Keysym keysym) const;
    // A letter's or digit's key: in the group in use, else in any group, else its US position.
    KeyPlace placeOf(Keysym keysym) const { return placeOf(keysym, group_); }
    KeyPlace placeOf(Keysym keysym, int group) const;
    // Each group has a key other than `except` that carries the keysym.
    bool everyGroupHas(Keysym keysym, Keycode except) const;
    // The key carries nothing but the keysym's small and capital forms, as mapped by mapSpare.
    bool carriesOnly(Keycode keycode, Keysym keysym) const;
    // A keycode that carries nothing in any group, 0 when there is none.
    Keycode spareKeycode() const;
    // The modifier bit (ShiftMask ... Mod5Mask) that a key carrying the keysym sets, 0 when none.
    std::uint16_t modifierMaskOf(Keysym keysym) const;
    // Leaves the keycodes out of every lookup (and never offers them as spare): keycodes that
    // we map for a while to type characters, which are no keys of the keyboard.
    void setBorrowed(const std::vector<Keycode>& keycodes);

  private:
    struct Slot {
        Keycode keycode;
        std::uint8_t group;
        std::uint8_t level;
        Keysym keysym;
    };
    Keycode keyInGroup(Keysym keysym, int group, Keycode except = 0) const;
    int groupOfKey(Keycode keycode, int group) const;

    std::shared_ptr<xkb_keymap> xkb_;
    std::int32_t device_ = -1;
    std::uint8_t xkbFirstEvent_ = 0;
    Keycode minKeycode_ = 0;
    Keycode maxKeycode_ = 0;
    int groups_ = 0;
    int group_ = 0;
    std::vector<Slot> slots_; // by level, then keycode: unshifted positions come first
    std::array<std::uint8_t, 256> groupsOfKey_{};
    std::array<Keycode, 36> usPositions_{};            // a-z, then 0-9
    std::array<std::vector<Keycode>, 8> modifierKeys_; // by modifier index, Shift first
};

// Those of the keys that are down right now (one round trip).
std::vector<Keycode> keysDown(xcb_connection_t* connection, const std::vector<Keycode>& keys);

// Maps a keycode to the keysym's small and capital forms (or to nothing: keysym 0) for every
// group; the server tells every client, which re-reads its keymap.
void mapSpare(xcb_connection_t* connection, Keycode keycode, Keysym keysym);

} // namespace gd::x11

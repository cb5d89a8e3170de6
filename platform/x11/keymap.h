#pragma once
// A snapshot of the server's keyboard: its XKB keymap read with xkbcommon-x11, asked through the
// layout library (keymap_keys.h), the group in use and the core modifier mapping.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "keymap_keys.h"

struct xcb_connection_t;

namespace gd::x11 {

using Keycode = std::uint8_t;
using Keysym = xkb::Keysym;
using KeyPlace = xkb::KeyPlace;

class Keymap {
  public:
    // An empty map (no keys) when the server has no XKB.
    static Keymap fetch(xcb_connection_t* connection);
    // The group in use now, one round trip; nullopt without XKB.
    std::optional<int> currentGroup(xcb_connection_t* connection) const;
    // The XKB extension's first event code, 0 without XKB.
    std::uint8_t xkbFirstEvent() const { return xkbFirstEvent_; }

    int group() const { return group_; }
    // The XKB core keyboard's device, -1 without XKB.
    std::int32_t device() const { return device_; }

    // Every key that carries the keysym in any group, at any level.
    std::vector<Keycode> keycodesFor(Keysym keysym) const;
    // A letter's or digit's key: in the group in use, else in any group, else its US position.
    KeyPlace placeOf(Keysym keysym) const { return placeOf(keysym, group_); }
    KeyPlace placeOf(Keysym keysym, int group) const { return keys_.placeOf(keysym, group); }
    // Each group has a key other than `except` that carries the keysym.
    bool everyGroupHas(Keysym keysym, Keycode except) const {
        return keys_.everyGroupHas(keysym, except);
    }
    // The key carries nothing but the keysym's small and capital forms, as mapped by mapSpare.
    bool carriesOnly(Keycode keycode, Keysym keysym) const {
        return keys_.carriesOnly(keycode, keysym);
    }
    // A keycode that carries nothing in any group and is no modifier, 0 when there is none.
    Keycode spareKeycode() const;
    // The modifier bit (ShiftMask ... Mod5Mask) that a key carrying the keysym sets, 0 when none.
    std::uint16_t modifierMaskOf(Keysym keysym) const;
    // Leaves the keycodes out of every lookup (and never offers them as spare): keycodes that
    // we map for a while to type characters, which are no keys of the keyboard.
    void setBorrowed(const std::vector<Keycode>& keycodes) {
        keys_.leaveOut({keycodes.begin(), keycodes.end()});
    }

  private:
    xkb::KeymapKeys keys_;
    std::int32_t device_ = -1;
    std::uint8_t xkbFirstEvent_ = 0;
    int group_ = 0;
    std::array<std::vector<Keycode>, 8> modifierKeys_; // by modifier index, Shift first
};

// Those of the keys that are down right now (one round trip).
std::vector<Keycode> keysDown(xcb_connection_t* connection, const std::vector<Keycode>& keys);

// Maps a keycode to the keysym's small and capital forms (or to nothing: keysym 0) for every
// group; the server tells every client, which re-reads its keymap.
void mapSpare(xcb_connection_t* connection, Keycode keycode, Keysym keysym);

} // namespace gd::x11

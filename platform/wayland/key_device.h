#pragma once
// A keyboard of the program's own on the compositor's seat: a virtual keyboard with an uploaded
// keymap (wlroots) or KWin's fake input, which types through the seat's current layout.
#include <cstdint>

namespace gd::wayland {

class KeyDevice {
  public:
    virtual ~KeyDevice() = default;
    // The keycode (evdev + 8) that gives keysym on the keymap's first level, 0 where none does.
    virtual std::uint32_t keycodeFor(std::uint32_t keysym) const = 0;
    // One key event. Sent on the next flush.
    virtual void key(std::uint32_t keycode, bool down) = 0;
    // The seat adds the user's held modifiers to this device's keys (one keyboard state for
    // every keyboard, as KWin keeps it): a paste must wait until the user lets go of them.
    virtual bool sharesUserModifiers() const = 0;
};

} // namespace gd::wayland

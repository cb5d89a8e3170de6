#pragma once
// The few Xlib calls the front end makes, behind plain types: Xlib's headers define macros
// (None, Bool, Status, KeyPress ...) that clash with Qt, so they stay in xlib_calls.cpp.
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace gd::x11::xlib {

std::uint32_t defaultRootWindow(void* display);
std::string displayName(void* display);

struct FakeKeyEvent {
    std::uint8_t keycode;
    bool press;
    // Put on the keycode first (the same on both levels); 0: the keycode stays as it is.
    std::uint32_t mapKeysym = 0;
};
// XTest key events, in order, sent at once in one write. With capsLockOff, a locked Caps Lock
// is unlocked for these events and locked again after them.
void fakeKeyEvents(void* display, std::span<const FakeKeyEvent> events, bool capsLockOff = false);

} // namespace gd::x11::xlib

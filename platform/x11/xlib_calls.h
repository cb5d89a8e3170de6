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

bool hasXTest(void* display);
// XTest key events (keycode, pressed), in order, sent at once in one write. With
// capsLockOff, a locked Caps Lock is unlocked for these events and locked again after them.
void fakeKeyEvents(void* display, std::span<const std::pair<std::uint8_t, bool>> events,
                   bool capsLockOff = false);

} // namespace gd::x11::xlib

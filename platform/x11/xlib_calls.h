#pragma once
// The few Xlib calls the front end makes, behind plain types: Xlib's headers define macros
// (None, Bool, Status, KeyPress ...) that clash with Qt, so they stay in xlib_calls.cpp.
#include <cstdint>
#include <string>

namespace gd::x11::xlib {

std::uint32_t defaultRootWindow(void* display);
std::string displayName(void* display);

bool hasXTest(void* display);
// One XTest key event, sent at once.
void fakeKeyEvent(void* display, unsigned keycode, bool press);

} // namespace gd::x11::xlib

#include "xtest_injector.h"

#include "keymap.h"
#include "xlib_calls.h"

namespace gd::x11 {

XTestInjector::XTestInjector(xcb_connection_t* connection, void* display)
    : connection_(connection), display_(display) {}

std::uint32_t XTestInjector::MapVirtualKey(VirtualKey code) {
    // Read anew each time, so that a layout switch is followed.
    return Keymap::fetch(connection_).keycodeFor(keysymForVirtualKey(code));
}

void XTestInjector::KeyEvent(std::uint8_t /*vk*/, std::uint8_t keycode, std::uint32_t flags) {
    if (keycode == 0)
        return;
    xlib::fakeKeyEvent(display_, keycode, (flags & KEYEVENTF_KEYUP) == 0);
}

} // namespace gd::x11

#include "xtest_injector.h"

#include "xlib_calls.h"

namespace gd::x11 {

XTestInjector::XTestInjector(xcb_connection_t* connection, void* display)
    : connection_(connection), display_(display) {}

std::uint32_t XTestInjector::scanCodeOf(VirtualKey code) {
    if (!keymap_)
        keymap_ = Keymap::fetch(connection_);
    return keymap_->keycodeFor(keysymForVirtualKey(code));
}

void XTestInjector::sendKeyEvent(std::uint8_t /*vk*/, std::uint8_t keycode, std::uint32_t flags) {
    if (keycode == 0)
        return;
    pending_.emplace_back(keycode, (flags & KEYEVENTF_KEYUP) == 0);
}

void XTestInjector::send() {
    keymap_.reset();
    if (!pending())
        return;
    xlib::fakeKeyEvents(display_, pending_);
    pending_.clear();
}

} // namespace gd::x11

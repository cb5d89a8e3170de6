/*
 * Gathers key events until send() hands them to XTest as one batch. The group is looked up at the
 * first scanCodeOf() after a send() and kept for the whole batch, and a single keycode of 0 makes
 * that send() drop everything gathered.
 */
#include "xtest_injector.h"

#include <algorithm>

#include "virtual_key_keysyms.h"
#include "xlib_calls.h"

namespace gd::x11 {

XTestInjector::XTestInjector(xcb_connection_t* connection, void* display, const Keymap& keymap,
                             DesktopSnapshot& desktop)
    : connection_(connection), display_(display), keymap_(keymap), desktop_(desktop) {}

std::uint32_t XTestInjector::scanCodeOf(VirtualKey code) {
    if (!group_)
        group_ = desktop_.group().value_or(keymap_.group());
    return keymap_.placeOf(xkb::keysymOf(code), *group_).keycode;
}

void XTestInjector::sendKeyEvent(std::uint8_t /*vk*/, std::uint8_t keycode, std::uint32_t flags) {
    if (keycode == 0)
        spoiled_ = true;
    else
        pending_.push_back({keycode, (flags & KEYEVENTF_KEYUP) == 0});
}

bool XTestInjector::send(std::span<const Keycode> heldByUser) {
    group_.reset();
    const bool spoiled = spoiled_;
    // Cleared whether or not the events go out, so that a spoiled batch does not hold back the
    // next.
    spoiled_ = false;
    // A press that maps a keysym stays even on a held keycode, as the mapping would be lost with
    // it.
    std::erase_if(pending_, [&](const xlib::FakeKeyEvent& e) {
        return e.mapKeysym == 0 &&
               std::find(heldByUser.begin(), heldByUser.end(), e.keycode) != heldByUser.end();
    });
    if (!spoiled && !pending_.empty())
        xlib::fakeKeyEvents(display_, pending_, capsLockOff_);
    pending_.clear();
    capsLockOff_ = false;
    return !spoiled;
}

} // namespace gd::x11

/*
 * Wraps Xlib, XKB and XTest calls on a Display handed over as void*, queuing key events in order
 * ahead of one final flush.
 */
#include "xlib_calls.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace gd::x11::xlib {
namespace {

Display* asDisplay(void* display) {
    return static_cast<Display*>(display);
}

} // namespace

std::uint32_t defaultRootWindow(void* display) {
    return static_cast<std::uint32_t>(DefaultRootWindow(asDisplay(display)));
}

std::string displayName(void* display) {
    return DisplayString(asDisplay(display));
}

void fakeKeyEvents(void* display, std::span<const FakeKeyEvent> events, bool capsLockOff) {
    Display* d = asDisplay(display);
    XkbStateRec state{};
    // Only a Caps Lock found locked is unlocked, so the relocking at the end cannot turn on one
    // that was off.
    const bool unlock = capsLockOff && XkbGetState(d, XkbUseCoreKbd, &state) == Success &&
                        (state.locked_mods & LockMask);
    if (unlock)
        XkbLockModifiers(d, XkbUseCoreKbd, LockMask, 0);
    for (const FakeKeyEvent& e : events) {
        if (e.mapKeysym) {
            // Both levels: the server gives a key of one keysym its capital as the second.
            KeySym syms[2] = {e.mapKeysym, e.mapKeysym};
            // The mapping request precedes the press in the same request stream, so the server has
            // the new keysym in place when the key goes down.
            XChangeKeyboardMapping(d, e.keycode, 2, syms, 1);
        }
        XTestFakeKeyEvent(d, e.keycode, e.press ? True : False, CurrentTime);
    }
    if (unlock)
        XkbLockModifiers(d, XkbUseCoreKbd, LockMask, LockMask);
    XFlush(d);
}

} // namespace gd::x11::xlib

#include "x11_session.h"

#include <xcb/xcb.h>

#include "xlib_calls.h"

namespace gd::x11 {
namespace {

std::vector<Keycode> keysHoldingHotkeyModifiers(const Keymap& keymap) {
    std::vector<Keycode> keys;
    for (Keysym sym : {XK_Shift_L_, XK_Shift_R_, XK_Alt_L_, XK_Alt_R_, XK_Meta_L_, XK_Meta_R_,
                       XK_Super_L_, XK_Super_R_})
        for (Keycode code : keymap.keycodesFor(sym))
            keys.push_back(code);
    return keys;
}

} // namespace

X11Session::X11Session(const X11Connection& c)
    : connection_(c.xcb), root_(c.xcb, c.root), grabs_(c.xcb, c.root), injector_(c.xcb, c.display),
      keyActivity_(xlib::displayName(c.display)), pasteMark_(c.xcb, root_.clipboardAtom()),
      modifierKeys_(keysHoldingHotkeyModifiers(Keymap::fetch(c.xcb))) {}

X11Session::~X11Session() {
    ungrabServer();
}

bool X11Session::hotkeyModifiersHeld() {
    if (!serverGrabbed_) {
        xcb_grab_server(connection_);
        serverGrabbed_ = true;
    }
    if (!anyKeyDown(connection_, modifierKeys_))
        return false;
    ungrabServer();
    return true;
}

void X11Session::sendKeys() {
    if (injector_.pending()) {
        // A hotkey pressed since, whose key is still down, keeps the keyboard grabbed for us
        // (also after the user let go of its modifiers): our keys would come back to us
        // instead of reaching the window with the focus. Its press is already on its way.
        root_.ungrabKeyboard(XCB_CURRENT_TIME);
        injector_.send();
    }
    ungrabServer();
}

void X11Session::ungrabServer() {
    if (!serverGrabbed_)
        return;
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
    serverGrabbed_ = false;
}

} // namespace gd::x11

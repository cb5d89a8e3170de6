#include "x11_session.h"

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
      keyActivity_(xlib::displayName(c.display)),
      modifierKeys_(keysHoldingHotkeyModifiers(Keymap::fetch(c.xcb))) {}

bool X11Session::hotkeyModifiersHeld() const {
    return anyKeyDown(connection_, modifierKeys_);
}

} // namespace gd::x11

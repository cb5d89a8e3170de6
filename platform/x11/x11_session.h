#pragma once
// The X11 side of a keypad program, present only when Qt runs on X: the root window, the hotkey
// grabs, the XTest injector and the watch on key activity.
#include <vector>

#include "hotkey_grabs.h"
#include "key_activity.h"
#include "root_window.h"
#include "x11_connection.h"
#include "xtest_injector.h"

namespace gd::x11 {

class X11Session {
  public:
    explicit X11Session(const X11Connection& connection);

    RootWindow& root() { return root_; }
    HotkeyGrabs& grabs() { return grabs_; }
    XTestInjector& injector() { return injector_; }
    KeyActivity& keyActivity() { return keyActivity_; }
    // Shift, Alt or Super is down, on any keyboard.
    bool hotkeyModifiersHeld() const;

  private:
    xcb_connection_t* connection_;
    RootWindow root_;
    HotkeyGrabs grabs_;
    XTestInjector injector_;
    KeyActivity keyActivity_;
    std::vector<Keycode> modifierKeys_;
};

} // namespace gd::x11

#pragma once
// Keystrokes that reach the desktop another way than XTest, for a keypad on XWayland whose
// XTest keys would reach X11 windows only (GNOME's remote desktop types into every window).
// Collected like XTest's and sent on the ports' flush(), after the server is let go.
#include "key_injector.h"

namespace gd::x11 {

class OutsideKeys : public KeyInjector {
  public:
    virtual void send() = 0;
};

} // namespace gd::x11

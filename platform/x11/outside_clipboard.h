#pragma once
// A clipboard the desktop offers around the X server, for a keypad on XWayland (the selection of
// GNOME's remote-desktop session): while it is on, our copies go there instead of onto the X11
// clipboard, and its word says when the paste has fetched them.
#include "delivery_ports.h"

namespace gd::x11 {

class OutsideClipboard : public ClipboardPort {
  public:
    // It may come on later (once the desktop's session has started) or go off.
    virtual bool on() const = 0;
};

} // namespace gd::x11

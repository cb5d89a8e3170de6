#pragma once
// What a compositor tells a client about other programs' windows, where it tells anything:
// Wayland itself lets no client name, watch or activate another program's window.
#include "delivery_ports.h"

namespace gd::wayland {

class WindowFocus {
  public:
    virtual ~WindowFocus() = default;
    // The window with the keyboard focus, 0 when none or unknown.
    virtual WindowHandle active() const = 0;
    // The last window other than our own that had the focus, 0 when none.
    virtual WindowHandle previous() const = 0;
    virtual void activate(WindowHandle window) = 0;
};

} // namespace gd::wayland

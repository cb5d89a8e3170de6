#pragma once
// Both keypads on Linux: where the compositor offers a virtual keyboard and data-control,
// deliveries go through them; otherwise the host keeps X11 (or the clipboard alone), and
// whyNot says why the compositor could not take them.
#include <string>

#include "keypad_host.h"

class QWidget;

namespace gd {

namespace wayland {
class WindowFocus;
}

// windows: what the compositor tells of other programs' windows, where it tells anything.
x11::DeliveryPortsFactory waylandDeliveryPorts(QWidget& window, std::string& whyNot,
                                               wayland::WindowFocus* windows = nullptr);

} // namespace gd

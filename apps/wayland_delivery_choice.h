#pragma once
// Both keypads on Linux: where the compositor offers a virtual keyboard and data-control,
// deliveries go through them; otherwise the host keeps X11 (or the clipboard alone), and
// whyNot says why the compositor could not take them.
#include <string>

#include "keypad_host.h"

class QWidget;

namespace gd {

x11::DeliveryPortsFactory waylandDeliveryPorts(QWidget& window, std::string& whyNot);

} // namespace gd

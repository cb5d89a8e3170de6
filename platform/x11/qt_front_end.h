#pragma once
// The Qt parts (platform/qt) that the keypad's host and the X11 delivery ports are built on, by
// their names in gd::x11.
#include "message_box.h"
#include "qt_delivery_ports.h"
#include "trace.h"
#include "tray_icon.h"

namespace gd::x11 {

using qt::MessageBox;
using qt::OffscreenDeliveryPorts;
using qt::QtDeliveryPorts;
using qt::Trace;
using qt::TrayIcon;

} // namespace gd::x11

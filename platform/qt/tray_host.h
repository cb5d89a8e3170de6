#pragma once
// Which kind of tray host the desktop has, decided as Qt decides how to show the icon.
#include "tray_menu.h"

namespace gd::qt {

// StatusNotifier when a StatusNotifierWatcher is on the session bus (Qt then hands the icon
// to it over D-Bus), else Embedding (Qt docks a window of its own through XEmbed).
TrayHost desktopTrayHost();

} // namespace gd::qt

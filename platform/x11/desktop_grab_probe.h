#pragma once
// Looks, on an X connection of its own that it closes again, for other programs' grabs that a
// core grab of ours cannot see: each combination of the table grabbed through XInput 2, and
// Super_L or Super_R grabbed alone in either kind. Grabs are tried and given back at once.
#include <span>
#include <string>

#include "desktop_grabs.h"
#include "hotkey_table.h"

namespace gd::x11 {

// displayName empty: $DISPLAY. Finds nothing where the display cannot be opened.
DesktopGrabs probeDesktopGrabs(const std::string& displayName, std::span<const HotkeyEntry> table);

} // namespace gd::x11

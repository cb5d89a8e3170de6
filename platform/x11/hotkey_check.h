#pragma once
// --check-hotkeys: which of a program's combinations this desktop would give it. It runs before
// any window or Qt application exists, on an X connection of its own: grabs every combination,
// prints one line each ("Super + S: taken by another program", or "may not work: why" where
// other programs' grabs found on the desktop may keep it from us, with how to free the Super
// key), lets go of them all and gives the exit status (0 when every one was held and clear).
#include <cstdio>
#include <span>

#include "hotkey_table.h"

namespace gd::x11 {

// waylandSession: the X server is XWayland, whose grabs would say "ok" for keys that Wayland
// programs never hand over; the report then says so first and the check fails.
int checkHotkeys(std::span<const HotkeyEntry> table, bool waylandSession, std::FILE* out);

} // namespace gd::x11

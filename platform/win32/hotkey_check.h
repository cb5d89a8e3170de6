#pragma once
// --check-hotkeys: which of a program's combinations this desktop would give it. It runs before
// any window exists: registers every combination to a message-only window, writes one line each
// ("Win + S: taken by another program") for the user, lets go of them all and gives the exit
// status, 0 when every one was held.
#include <span>

#include "win32_api.h"

namespace gd::win32 {

int checkHotkeys(std::span<const HotkeyEntry> table);

} // namespace gd::win32

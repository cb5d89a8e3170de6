#pragma once
// One keypad per program and desktop: a second launch finds the running keypad's window by its
// class, asks it to show itself and exits. Only our own window answers the registered message
// with kKeypadShownReply; a window of another program that happens to use the same class name
// answers 0 and is passed over.
#include "win32_api.h"

namespace gd::win32 {

// The message a keypad window answers by showing itself (restored and in front).
UINT showKeypadMessage();
inline constexpr LRESULT kKeypadShownReply = 0x6764'5368; // "gdSh"

// Asks the running keypad whose window has this class to show itself; true when one did.
bool showRunningKeypad(const wchar_t* windowClass);

} // namespace gd::win32

#pragma once
// Text typed as its own characters: each UTF-16 unit one key down and up with KEYEVENTF_UNICODE,
// which the focused window receives as WM_CHAR whatever the keyboard layout, and which leaves the
// clipboard alone. A character beyond the BMP goes as its two surrogates in order, as Windows
// hands such characters to windows.
#include <string>

#include "win32_api.h"

namespace gd::win32 {

// All of the text's events go into the input stream in one call, so that nothing the user types
// meanwhile comes between them. False when the system took none or only part of them (input
// blocked, or a window of higher integrity in front).
bool typeUnicode(const std::u16string& text);

} // namespace gd::win32

#pragma once
// The programs' few command-line switches (--verbose, --check-hotkeys).
#include <string_view>

namespace gd::win32 {

// True when the command line holds this argument exactly.
bool commandLineHas(std::wstring_view option);

} // namespace gd::win32

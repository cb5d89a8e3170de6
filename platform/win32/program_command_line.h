#pragma once
// The programs' command line (--help, --version, --verbose, --check-hotkeys).
#include <string_view>

#include "command_line.h"

namespace gd::win32 {

// True when the command line holds this argument exactly.
bool commandLineHas(std::wstring_view option);

// Writes the help, the version or the complaint to where the user started the program from
// (see writeToUser) when there is one.
CommandLine readCommandLine(const ProgramDescription& program);

} // namespace gd::win32

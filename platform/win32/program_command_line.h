#pragma once
// The programs' command line (--help, --version, --verbose, --check-hotkeys, --type-directly).
#include "command_line.h"

namespace gd::win32 {

// Writes the help, the version or the complaint to where the user started the program from
// (see writeToUser) when there is one.
CommandLine readCommandLine(const ProgramDescription& program);

} // namespace gd::win32

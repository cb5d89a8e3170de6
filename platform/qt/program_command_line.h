#pragma once
// The command line on Linux, read before Qt exists: --help and --version need no display.
#include "command_line.h"

namespace gd::qt {

// Prints the help, the version or the complaint (to standard error) when there is one; Qt's own
// options are left for Qt.
CommandLine readCommandLine(const ProgramDescription& program, int argc, char* argv[]);

} // namespace gd::qt

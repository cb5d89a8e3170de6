#pragma once
// glyphdeck as its command line presents it, on every platform.
#include "command_line.h"

namespace gd::glyphdeck {

inline constexpr ProgramDescription kProgram{
    "glyphdeck", "Configurable keypad: Ctrl+1 ... Ctrl+8 and Ctrl+Shift+1 ... Ctrl+Shift+8 type "
                 "the texts of its sixteen keys, read from default.txt."};

} // namespace gd::glyphdeck

#pragma once
// harfpad as its command line presents it, on every platform.
#include "command_line.h"

namespace gd::harfpad {

inline constexpr ProgramDescription kProgram{
    "harfpad", "Turkish keypad: Super+C G I O U S type ç ğ ı ö ü ş, with Shift their capitals."};

} // namespace gd::harfpad

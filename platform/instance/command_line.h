#pragma once
// The command lines that reach the running instance instead of starting a keypad:
//   --press N                 deliver key N through the running instance, then exit
//   --print-bindings sway     print sway's bindsym lines for the program's hotkeys
// Read before Qt starts, so a hotkey's command creates no window and starts fast.
#include <cstdio>
#include <span>
#include <string>

#include "hotkey_table.h"

namespace gd::instance {

struct InstanceCommand {
    enum class Kind { None, Press, PrintBindings, Invalid } kind = Kind::None;
    int key = 0;
    std::string message; // for Invalid: what is wrong, to print as it stands
};

// keyCount: the program's keys are 1..keyCount.
InstanceCommand parseInstanceCommand(int argc, const char* const* argv, int keyCount);

// sway's configuration lines: the program's window never takes the focus when it appears
// (no_focus, by its Wayland app id), and each hotkey of table runs `command --press N`.
std::string swayBindings(std::span<const HotkeyEntry> table, const std::string& appId,
                         const std::string& command);

// Carries out a command other than None; gives the exit status. program is the bus name's
// last part and the name in messages; self is the path the bindings run.
int runInstanceCommand(const InstanceCommand& command, const char* program,
                       std::span<const HotkeyEntry> table, const std::string& self, std::FILE* out,
                       std::FILE* err);

} // namespace gd::instance

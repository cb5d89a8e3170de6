#pragma once
// The command lines that reach the running instance instead of starting a keypad:
//   --press N                 deliver key N through the running instance, then exit
//   --print-bindings sway     print sway's bindsym lines for the program's hotkeys
// Read before Qt starts, so a hotkey's command creates no window and starts fast.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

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
// (no_focus, by its Wayland app id), and each hotkey of table is bound to `nop program --press N`,
// which sway runs as nothing and tells the running keypad of on its IPC socket: at once, where an
// `exec` would start a process first.
std::string swayBindings(std::span<const HotkeyEntry> table, const std::string& program);

// The key such a binding's command presses (0 for any other command).
int boundKey(std::string_view command, std::string_view program, int keyCount);

// Carries out a command other than None; gives the exit status. program is the bus name's
// last part and the name in messages.
int runInstanceCommand(const InstanceCommand& command, const char* program,
                       std::span<const HotkeyEntry> table, std::FILE* out, std::FILE* err);

} // namespace gd::instance

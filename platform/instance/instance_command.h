#pragma once
// The command lines that reach the running instance instead of starting a keypad:
//   --press N                 deliver key N through the running instance, then exit
//   --print-bindings sway     print sway's bindsym lines for the program's hotkeys (labwc: its
//                             rc.xml keybinds; list: combinations and commands)
// Read before Qt starts, so a hotkey's command creates no window and starts fast.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "compositor_bindings.h"
#include "hotkey_table.h"

namespace gd::instance {

struct InstanceCommand {
    enum class Kind { None, Press, PrintBindings, Invalid } kind = Kind::None;
    int key = 0;
    BindingsFormat format = BindingsFormat::Sway; // for PrintBindings
    std::string message; // for Invalid: what is wrong, to print as it stands
};

// keyCount: the program's keys are 1..keyCount.
InstanceCommand parseInstanceCommand(int argc, const char* const* argv, int keyCount);

// The key such a binding's command presses (0 for any other command).
int boundKey(std::string_view command, std::string_view program, int keyCount);

// Carries out a command other than None; gives the exit status. program is the bus name's
// last part and the name in messages.
int runInstanceCommand(const InstanceCommand& command, const char* program,
                       std::span<const HotkeyEntry> table, std::FILE* out, std::FILE* err);

} // namespace gd::instance

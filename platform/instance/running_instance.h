#pragma once
// What a program's main does to stay a single running instance:
//
//   if (auto status = gd::instance::runCommandLine(argc, argv, "harfpad", table))
//       return *status;                        // --press N or --print-bindings: done, no window
//   QApplication app(argc, argv); ...
//   if (gd::instance::showRunningInstance("harfpad"))
//       return 0;                              // a keypad runs already: it is shown instead
//   auto service = gd::instance::serve("harfpad", keyCount, press, show, trace);
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "hotkey_table.h"
#include "instance_channel.h"

namespace gd::instance {

// Before Qt's application: carries out --press N or --print-bindings sway and gives the exit
// status; nothing for a command line that starts the keypad.
std::optional<int> runCommandLine(int argc, char** argv, const char* program,
                                  std::span<const HotkeyEntry> table);

// Asks a running instance to show its keypad; true when one did.
bool showRunningInstance(const char* program);

// Serves Press and Show for this instance; null (with the reason traced) when the bus is out
// of reach or another instance won the name meanwhile: the keypad still works by itself.
std::unique_ptr<KeypadService> serve(const char* program, int keyCount,
                                     std::function<void(int)> press, std::function<void()> show,
                                     const std::function<void(const QString&)>& trace);

} // namespace gd::instance

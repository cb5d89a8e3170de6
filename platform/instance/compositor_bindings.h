#pragma once
// What a user adds to a compositor that binds keys itself (sway, labwc and other wlroots
// compositors) so that the program's hotkeys run it: --print-bindings' text, and what
// --check-hotkeys says there, where no program can hold a hotkey of its own.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hotkey_table.h"

namespace gd::instance {

// The compositors --print-bindings writes for; List is a plain list of combinations and
// commands, for any other.
enum class BindingsFormat { Sway, Labwc, List };

// By the name given after --print-bindings: "sway", "labwc", "list".
std::optional<BindingsFormat> bindingsFormatNamed(std::string_view name);
std::string_view bindingsFormatName(BindingsFormat format);

// sway's configuration lines: the program's window never takes the focus when it appears
// (no_focus, by its Wayland app id), and each hotkey of table is bound to `nop program --press N`,
// which sway runs as nothing and tells the running keypad of on its IPC socket: at once, where an
// `exec` would start a process first.
std::string swayBindings(std::span<const HotkeyEntry> table, const std::string& program);

// The <keyboard> element of labwc's rc.xml: each hotkey a keybind (modifiers W- C- A- S-, the
// key by its keysym name) whose Execute action runs `program --press N`. labwc matches a
// keybind by the keys that type its keysym in any layout of the keymap, so the names are the
// same whatever the layout.
std::string labwcBindings(std::span<const HotkeyEntry> table, const std::string& program);

// One line per hotkey: its combination ("Super+Shift+C"), a tab, the command it runs.
std::string bindingsList(std::span<const HotkeyEntry> table, const std::string& program);

std::string writeBindings(BindingsFormat format, std::span<const HotkeyEntry> table,
                          const std::string& program);

// How a click on a key gives the focus back to the window the user was typing in before the
// keypad pastes there: sway's IPC, the compositor's list of toplevel windows (wlr foreign
// toplevels), or, where it offers neither, only a synthesized Alt+Tab.
enum class ClickReturn { SwayIpc, ToplevelList, AltTab };

// The check's line for it (compositor: as for checkCompositorBindings), without a newline.
std::string clickReturnLine(ClickReturn how, std::string_view compositor);

struct BindingsCheck {
    std::string report;
    int exitStatus; // 1: no hotkey is held by the program, each waits for a binding
};

// --check-hotkeys on a compositor that binds keys itself (compositor: its name, or "the
// compositor"): what to run to bind them, each hotkey's command, and how a click returns.
BindingsCheck checkCompositorBindings(std::span<const HotkeyEntry> table,
                                      const std::string& program, std::string_view compositor,
                                      BindingsFormat format, ClickReturn clickReturn);

} // namespace gd::instance

#pragma once
// Hotkeys held by the desktop's own keyboard shortcuts (GNOME's custom shortcuts), each running
// "<program> --press N": what each one must be, and which of a program's combinations they hold.
#include <span>
#include <string>
#include <vector>

#include "hotkey_table.h"
#include "hotkeys.h"

namespace gd {

struct DesktopShortcut {
    std::string id; // where the desktop keeps it; ours are told apart by it
    std::string name;
    std::string command;
    std::string binding; // GTK accelerator: "<Super><Shift>c", "<Primary>1"
};

// "<Super><Shift>c" for Win+Shift+C: the form GNOME's settings store.
std::string gtkAccelerator(const HotkeyEntry& entry);

// The GlobalShortcuts portal's names for entry: an id that stays the same between runs
// ("key-3"), and the trigger asked for in the XDG shortcuts form ("LOGO+SHIFT+c", "CTRL+1").
std::string portalShortcutId(const HotkeyEntry& entry);
std::string portalTrigger(const HotkeyEntry& entry);

// The command a shortcut runs: the program's path, quoted for a shell-like split, and
// "--press N".
std::string pressCommand(const std::string& programPath, int keyNumber);

// How the desktop's shortcuts stand for one combination: held by ours, taken by another
// shortcut, or not there yet (then `missing` names what creates them).
HotkeyStatus shortcutStatus(const HotkeyEntry& entry, const DesktopShortcut& ours,
                            const std::vector<DesktopShortcut>& existing,
                            const std::string& missing);

// The shortcuts to write so that every combination of the table is held: ours that are absent
// or differ (a moved program), none for combinations another shortcut holds.
// ourShortcut(entry) gives the shortcut entry should have.
template <typename OurShortcut>
std::vector<DesktopShortcut> shortcutsToWrite(std::span<const HotkeyEntry> table,
                                              const std::vector<DesktopShortcut>& existing,
                                              OurShortcut ourShortcut) {
    std::vector<DesktopShortcut> result;
    for (const HotkeyEntry& entry : table) {
        const DesktopShortcut ours = ourShortcut(entry);
        const HotkeyStatus status = shortcutStatus(entry, ours, existing, {});
        if (!status.held && status.reason.empty())
            result.push_back(ours);
    }
    return result;
}

} // namespace gd

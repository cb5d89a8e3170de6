#pragma once
// The hotkeys on GNOME before 48 (no GlobalShortcuts portal, and X11 grabs on XWayland reach
// X11 windows only): held by GNOME custom shortcuts that run "<program> --press N". The
// registrar only reports how each combination stands; createShortcuts() writes them, when the
// user agreed.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop_shortcuts.h"
#include "gnome_shortcuts.h"
#include "hotkeys.h"

namespace gd::gnome {

struct ShortcutOwner {
    std::string program;     // "harfpad": names the shortcuts and their paths
    std::string programPath; // what the shortcuts run
};

// The shortcut GNOME should hold for entry.
DesktopShortcut ourShortcut(const ShortcutOwner& owner, const HotkeyEntry& entry);

// Our shortcuts that are absent or stale, for the combinations no other shortcut holds.
std::vector<DesktopShortcut> missingShortcuts(const GnomeShortcuts& shortcuts,
                                              const ShortcutOwner& owner,
                                              std::span<const HotkeyEntry> table);
// Writes them; how many were written.
int createShortcuts(const GnomeShortcuts& shortcuts, const ShortcutOwner& owner,
                    std::span<const HotkeyEntry> table);

class ShortcutRegistrar final : public HotkeyRegistrar {
  public:
    // daemonRuns: GNOME's settings daemon, which runs the custom shortcuts, is on the bus.
    ShortcutRegistrar(std::optional<GnomeShortcuts> shortcuts, ShortcutOwner owner,
                      std::span<const HotkeyEntry> table, bool daemonRuns);

    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId) override {} // the shortcuts stay, as the user made them

  private:
    std::vector<DesktopShortcut> existing_;
    bool schemas_;
    ShortcutOwner owner_;
    std::span<const HotkeyEntry> table_;
    bool daemonRuns_;
};

} // namespace gd::gnome

/*
 * Ties the program's hotkey table to GNOME's custom shortcuts. ourShortcut() defines what each
 * entry should look like; missingShortcuts() and createShortcuts() compare that with the stored
 * settings and write the difference, while ShortcutRegistrar only reports on a list read when it
 * was built.
 */
#include "shortcut_registrar.h"

#include <algorithm>

namespace gd::gnome {

// Both the writing and the reporting side build their expectation here, so a change to any field
// makes existing shortcuts look different from it. Key 3 of "harfpad" is named "harfpad key 3".
DesktopShortcut ourShortcut(const ShortcutOwner& owner, const HotkeyEntry& entry) {
    return {GnomeShortcuts::pathFor(owner.program, entry.keyNumber),
            owner.program + " key " + std::to_string(entry.keyNumber),
            pressCommand(owner.programPath, entry.keyNumber), gtkAccelerator(entry)};
}

namespace {

// The settings path serves as the id in the comparison, and createShortcuts() turns it back into a
// path.
std::vector<DesktopShortcut> asDesktopShortcuts(const std::vector<CustomShortcut>& shortcuts) {
    std::vector<DesktopShortcut> result;
    for (const CustomShortcut& s : shortcuts)
        result.push_back({s.path, s.name, s.command, s.binding});
    return result;
}

} // namespace

std::vector<DesktopShortcut> missingShortcuts(const GnomeShortcuts& shortcuts,
                                              const ShortcutOwner& owner,
                                              std::span<const HotkeyEntry> table) {
    return shortcutsToWrite(table, asDesktopShortcuts(shortcuts.list()),
                            [&](const HotkeyEntry& entry) { return ourShortcut(owner, entry); });
}

int createShortcuts(const GnomeShortcuts& shortcuts, const ShortcutOwner& owner,
                    std::span<const HotkeyEntry> table) {
    const auto missing = missingShortcuts(shortcuts, owner, table);
    for (const DesktopShortcut& s : missing)
        shortcuts.add({s.id, s.name, s.command, s.binding});
    // Called even when nothing was missing, once after all the additions.
    shortcuts.sync();
    return static_cast<int>(missing.size());
}

// The shortcuts are read once, here, so those created later are not seen by this object. table is
// a span and its entries must outlive the registrar.
ShortcutRegistrar::ShortcutRegistrar(std::optional<GnomeShortcuts> shortcuts, ShortcutOwner owner,
                                     std::span<const HotkeyEntry> table, bool daemonRuns)
    : schemas_(shortcuts.has_value()), owner_(std::move(owner)), table_(table),
      daemonRuns_(daemonRuns) {
    if (shortcuts)
        existing_ = asDesktopShortcuts(shortcuts->list());
}

// Grabs nothing; it looks up the table entry with exactly these modifiers and key and reports
// whether GNOME holds a shortcut for it. Missing schemas are reported first, since no shortcut
// could exist without them.
HotkeyStatus ShortcutRegistrar::registerHotkey(HotkeyId, HotkeyModifiers modifiers,
                                               VirtualKey key) {
    if (!schemas_)
        return {false, "GNOME's keyboard shortcut settings are not installed"};
    const auto entry = std::find_if(table_.begin(), table_.end(), [&](const HotkeyEntry& e) {
        return e.modifiers == modifiers && e.key == key;
    });
    if (entry == table_.end())
        return {false, "not one of " + owner_.program + "'s combinations"};
    HotkeyStatus status =
        shortcutStatus(*entry, ourShortcut(owner_, *entry), existing_,
                       "no GNOME keyboard shortcut for it yet (" + owner_.program +
                           " offers to create them when it starts)");
    // A stored shortcut does nothing without the daemon, so a held status is turned into a failure
    // here.
    if (status.held && !daemonRuns_)
        return {false, "a GNOME keyboard shortcut is set, but GNOME's settings daemon, which "
                       "runs it, is not running"};
    return status;
}

} // namespace gd::gnome

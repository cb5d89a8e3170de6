/*
 * Pins the strings made from a hotkey table entry: a GTK accelerator, an XDG portal trigger and
 * id, and the command that presses the key. Those strings make up a DesktopShortcut, which is then
 * compared with the shortcuts GNOME holds, first for one combination and then for the whole table.
 * The last test takes the outcome on to the user, as the report, exit status and list note that
 * come from a registrar's answers.
 */
#include <gtest/gtest.h>

#include "desktop_shortcuts.h"
#include "hotkey_health.h"

namespace gd {
namespace {

// The last field is the key number, which ends up in portal ids and in the --press argument. It is
// separate from the character typed: the entry for '8' has number 16.
const HotkeyEntry kSuperC{"c", MOD_WIN, 'C', 1};
const HotkeyEntry kSuperShiftS{"S", MOD_WIN | MOD_SHIFT, 'S', 12};
const HotkeyEntry kCtrl1{"1", MOD_CONTROL, '1', 1};
const HotkeyEntry kCtrlShift8{"8", MOD_CONTROL | MOD_SHIFT, '8', 16};

// Letters come out in lower case, so 'S' gives "s" and Shift shows only as a modifier. A digit
// with Shift stays the digit: "<Shift>8", not the symbol that the shifted key types.
TEST(DesktopShortcuts, AcceleratorsAreGtksNamesOfTheKeys) {
    EXPECT_EQ(gtkAccelerator(kSuperC), "<Super>c");
    EXPECT_EQ(gtkAccelerator(kSuperShiftS), "<Super><Shift>s");
    EXPECT_EQ(gtkAccelerator(kCtrl1), "<Primary>1");
    EXPECT_EQ(gtkAccelerator(kCtrlShift8), "<Primary><Shift>8");
}

// The modifier order differs from the accelerators: SHIFT comes before LOGO here, while GTK's form
// has <Super> before <Shift>.
TEST(DesktopShortcuts, PortalTriggersAreTheXdgFormOfTheKeys) {
    EXPECT_EQ(portalTrigger(kSuperC), "LOGO+c");
    EXPECT_EQ(portalTrigger(kSuperShiftS), "SHIFT+LOGO+s");
    EXPECT_EQ(portalTrigger(kCtrl1), "CTRL+1");
    EXPECT_EQ(portalTrigger(kCtrlShift8), "CTRL+SHIFT+8");
    // The id follows the key, not the combination.
    EXPECT_EQ(portalShortcutId(kSuperShiftS), "key-12");
    EXPECT_EQ(portalShortcutId(kCtrl1), "key-1");
}

// A plain path stays bare; one with a space, quote or dollar sign goes in single quotes, where a
// shell expands nothing. A quote inside the path closes the quoting, adds an escaped quote and
// opens it again, so o'neil becomes o'\''neil.
TEST(DesktopShortcuts, CommandQuotesAPathThatASplitWouldBreak) {
    const struct {
        const char* path;
        const char* command;
    } cases[] = {
        {"/usr/bin/harfpad", "/usr/bin/harfpad --press 3"},
        {"/opt/glyph deck/glyphdeck", "'/opt/glyph deck/glyphdeck' --press 3"},
        {"/home/o'neil/bin/harfpad", "'/home/o'\\''neil/bin/harfpad' --press 3"},
        {"/tmp/$HOME/harfpad", "'/tmp/$HOME/harfpad' --press 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressCommand(c.path, 3), c.command) << c.path;
}

// How one combination stands against the shortcuts GNOME holds.
TEST(DesktopShortcuts, StatusSaysWhoHoldsTheCombination) {
    const DesktopShortcut ours{"/p/harfpad-key1/", "harfpad key 1", "/usr/bin/harfpad --press 1",
                               "<Super>c"};
    // Handed to shortcutStatus as the reason to give when the combination is neither ours nor
    // another shortcut's.
    const std::string missing = "no shortcut yet";
    const struct {
        const char* name;
        std::vector<DesktopShortcut> existing;
        HotkeyStatus status;
    } cases[] = {
        {"none", {}, {false, missing}},
        {"ours", {ours}, {true, {}, "GNOME keyboard shortcut"}},
        {"ours, written another way",
         {{ours.id, ours.name, ours.command, "<Mod4>C"}},
         {true, {}, "GNOME keyboard shortcut"}},
        {"ours, for a program since moved",
         {{ours.id, ours.name, "/old/harfpad --press 1", "<Super>c"}},
         {false, missing}},
        {"ours, on another combination",
         {{ours.id, ours.name, ours.command, "<Super>x"}},
         {false, missing}},
        {"another shortcut's",
         {{"/p/custom0/", "Calculator", "gnome-calculator", "<Super>c"}},
         {false, "taken by the GNOME keyboard shortcut \"Calculator\""}},
        {"another one's with Shift is another combination",
         {{"/p/custom0/", "Calculator", "gnome-calculator", "<Super><Shift>c"}},
         {false, missing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Our id alone is not enough for held: the command and the combination must match too.
        // Combinations are compared by meaning, so "<Mod4>C" equals "<Super>c", while an added
        // Shift makes a different one.
        const HotkeyStatus status = shortcutStatus(kSuperC, ours, c.existing, missing);
        EXPECT_EQ(status.held, c.status.held);
        EXPECT_EQ(status.reason, c.status.reason);
        EXPECT_EQ(status.way, c.status.way);
    }
}

TEST(DesktopShortcuts, WritesOnlyOursThatAreMissingOrStale) {
    // Builds the shortcut an entry should have. It serves both to set up the one already held and
    // as the argument from which shortcutsToWrite gets the wanted state.
    const auto ours = [](const HotkeyEntry& entry) {
        return DesktopShortcut{"/p/harfpad-key" + std::to_string(entry.keyNumber) + "/", "",
                               pressCommand("/usr/bin/harfpad", entry.keyNumber),
                               gtkAccelerator(entry)};
    };
    const auto table = harfpadHotkeyTable();
    std::vector<DesktopShortcut> existing{
        ours(table[0]),                                                        // held
        {"/p/harfpad-key2/", "", "/old/harfpad --press 2", "<Super><Shift>c"}, // stale
        {"/p/custom0/", "Files", "nautilus", "<Super>g"},                      // another's
    };
    const auto written = shortcutsToWrite(table, existing, ours);
    // Two entries are left out: key 1, already held as wanted, and the one on <Super>g, which
    // "Files" has taken. An assertion, because the lines below index the result.
    ASSERT_EQ(written.size(), table.size() - 2);
    EXPECT_EQ(written[0].id, "/p/harfpad-key2/");
    EXPECT_EQ(written[0].command, "/usr/bin/harfpad --press 2");
    EXPECT_EQ(written[1].binding, "<Super><Shift>g");
}

TEST(DesktopShortcuts, ReportSaysWhichWayEachIsHeld) {
    class Registrar final : public HotkeyRegistrar {
      public:
        // Refuses whatever has Shift, so the first two table entries give one success and one
        // failure.
        HotkeyStatus registerHotkey(HotkeyId, HotkeyModifiers modifiers, VirtualKey) override {
            if (modifiers & MOD_SHIFT)
                return {false, "no shortcut yet"};
            return {true, {}, "GNOME keyboard shortcut"};
        }
        void unregisterHotkey(HotkeyId) override {}
    } registrar;
    CountingIdSource ids;
    const HotkeyCheck check =
        checkHotkeys(std::span(harfpadHotkeyTable()).first(2), ids, registrar, "Super");
    EXPECT_EQ(check.report, "Super + C: ok, GNOME keyboard shortcut\n"
                            "Super + Shift + C: no shortcut yet\n");
    // One refused combination is enough for a failing status, even though the other was
    // registered.
    EXPECT_EQ(check.exitStatus, 1);
    // List Hotkeys' note beside each combination.
    EXPECT_EQ(hotkeyNote({true, {}, "GNOME keyboard shortcut"}), " (GNOME keyboard shortcut)");
    // Held with no way named: there is nothing to add, so the note is empty.
    EXPECT_EQ(hotkeyNote({true, {}}), "");
    EXPECT_EQ(hotkeyNote({false, "no shortcut yet"}), " (not available: no shortcut yet)");
}

} // namespace
} // namespace gd

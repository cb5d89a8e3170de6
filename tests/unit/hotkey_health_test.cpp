/*
 * Checks the words users get about hotkeys: hotkeyReport with a line per combination, hotkeyNote
 * with a short suffix for one status, and checkHotkeys, which registers, reports and releases in
 * one call. The first two are read from a Hotkeys object after registerAll; the last builds its
 * result from the table alone. FakeHotkeySystem is passed twice each time because it is both the
 * identifier source and the registrar.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_hotkey_system.h"
#include "hotkey_health.h"

namespace gd::test {
namespace {

// The call list also holds "add", "unregister" and "delete" entries. Matching the start of the
// text keeps "unregister 49152" from being counted as a registration.
bool isRegister(const std::string& call) {
    return call.starts_with("register ");
}

TEST(HotkeyHealth, ReportSaysOkOrWhyNot) {
    FakeHotkeySystem system;
    // Refuses one exact combination, so Super + Shift + S is still granted.
    system.refuse(MOD_WIN, 'S');
    // Refuses the key with either modifier set. The empty reason makes the report fall back to
    // "not available".
    system.refuseKey('U', "");
    Hotkeys hotkeys(harfpadHotkeyTable(), system, system);
    hotkeys.registerAll();
    EXPECT_EQ(hotkeyReport(hotkeys, "Super"),
              "Super + C: ok\nSuper + Shift + C: ok\nSuper + G: ok\nSuper + Shift + G: ok\n"
              "Super + I: ok\nSuper + Shift + I: ok\nSuper + O: ok\nSuper + Shift + O: ok\n"
              "Super + U: not available\nSuper + Shift + U: not available\n"
              "Super + S: taken by another program\nSuper + Shift + S: ok\n");
    // Status indexes follow the table, two entries per letter from 0: C is 0 and 1, U is 8 and 9,
    // S is 10 and 11.
    EXPECT_EQ(hotkeyNote(hotkeys.status(10)), " (not available: taken by another program)");
    EXPECT_EQ(hotkeyNote(hotkeys.status(8)), " (not available)");
    EXPECT_EQ(hotkeyNote(hotkeys.status(0)), "");
}

TEST(HotkeyHealth, HeldCombinationsSayHowWhereTheDesktopTells) {
    FakeHotkeySystem kwin;
    // Text that the fake gives for a granted combination; the report puts it after "ok, " and the
    // note in brackets.
    kwin.way = "KWin global shortcut";
    kwin.refuse(MOD_CONTROL | MOD_SHIFT, '1', "taken by Konsole (kglobalaccel)");
    Hotkeys hotkeys(glyphdeckHotkeyTable(), kwin, kwin);
    hotkeys.registerAll();
    EXPECT_TRUE(hotkeyReport(hotkeys, "Super")
                    .starts_with("Ctrl + 1: ok, KWin global shortcut\n"
                                 "Ctrl + Shift + 1: taken by Konsole (kglobalaccel)\n"
                                 "Ctrl + 2: ok, KWin global shortcut\n"))
        << hotkeyReport(hotkeys, "Super");
    EXPECT_EQ(hotkeyNote(hotkeys.status(0)), " (KWin global shortcut)");
    EXPECT_EQ(hotkeyNote(hotkeys.status(1)), " (not available: taken by Konsole (kglobalaccel))");
}

TEST(CheckHotkeys, AllHeldSaysOkAndExitsZero) {
    FakeHotkeySystem desktop;
    const HotkeyCheck check = checkHotkeys(harfpadHotkeyTable(), desktop, desktop, "Super");
    EXPECT_EQ(check.exitStatus, 0);
    EXPECT_TRUE(check.report.starts_with("Super + C: ok\nSuper + Shift + C: ok\n")) << check.report;
    EXPECT_TRUE(check.report.ends_with("Super + Shift + S: ok\n")) << check.report;
    EXPECT_EQ(std::count_if(desktop.calls.begin(), desktop.calls.end(), isRegister), 12);
    EXPECT_TRUE(desktop.held.empty()) << "every grab given back";
    // Held combinations and atoms are separate resources, so the release of each is checked on its
    // own.
    EXPECT_EQ(desktop.liveAtoms, 0);
}

TEST(CheckHotkeys, OneRefusedGivesItsReasonAndExitsOne) {
    FakeHotkeySystem desktop;
    desktop.refuseKey('2');
    const HotkeyCheck check = checkHotkeys(glyphdeckHotkeyTable(), desktop, desktop, "Super");
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_TRUE(check.report.starts_with("Ctrl + 1: ok\nCtrl + Shift + 1: ok\n"
                                         "Ctrl + 2: taken by another program\n"
                                         "Ctrl + Shift + 2: taken by another program\n"
                                         "Ctrl + 3: ok\n"))
        << check.report;
    // Two of the 16 registrations are refused, and the later ones are still attempted.
    EXPECT_EQ(std::count_if(desktop.calls.begin(), desktop.calls.end(), isRegister), 16);
    EXPECT_TRUE(desktop.held.empty());
    EXPECT_EQ(desktop.liveAtoms, 0);
}

} // namespace
} // namespace gd::test

/*
 * Checks how keys grabbed by other programs turn into what the user is told. Each test fills a
 * DesktopGrabs by hand and passes it on, first to the functions that pick a reason or a hint, then
 * to checkHotkeys with a fake hotkey system, and last to a KeypadSession built on fakes. The hint
 * texts are pinned in the early tests, and later ones call the hint functions again to say where a
 * hint must appear. The session tests depend on order: the session has to be started before grabs
 * can mark its hotkeys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop_grabs.h"
#include "fake_desktop.h"
#include "fake_hotkey_system.h"
#include "fake_session_ports.h"
#include "hotkey_health.h"
#include "keypad_session.h"

namespace gd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Compared as whole strings and also built into the expected traces, so new wording in the program
// has to be matched here.
constexpr const char* kWinKeyAlone = "another program grabs the Super key alone";
constexpr const char* kXInput2 = "another program grabs it through XInput 2";

// Sets only the grab of Super alone and the window manager. A test that also wants a combination
// grabbed fills combinationXInput2 afterwards. The expected notice in
// TheSessionMarksTracesAndTellsOnce relies on the default window manager.
DesktopGrabs winKeyGrabbed(bool core, bool xinput2, std::string windowManager = "Xfwm4") {
    DesktopGrabs grabs;
    grabs.winKeyAlone = {core, xinput2};
    grabs.windowManager = std::move(windowManager);
    return grabs;
}

// The entry decides whether a grab of Super alone matters at all, and the index finds the entry's
// own flag in combinationXInput2. An empty reason means that nothing is known to stand in the way.
TEST(DesktopGrabs, WhatMayKeepAHotkeyFromUs) {
    const HotkeyEntry superC = harfpadHotkeyTable()[0];
    const HotkeyEntry ctrl1 = glyphdeckHotkeyTable()[0];
    DesktopGrabs xinput2Combination;
    // One flag for each position in the hotkey table: index 0 is grabbed and index 1 is not. Index
    // 5 has no flag here and has to count as not grabbed instead of being read past the end.
    xinput2Combination.combinationXInput2 = {true, false};
    struct Case {
        const char* what;
        HotkeyEntry entry;
        std::size_t index;
        DesktopGrabs grabs;
        std::string reason;
    };
    const Case cases[] = {
        {"nothing found", superC, 0, {}, ""},
        // A core grab of Super alone keeps or replays the next key (xfwm4's settings, i3).
        {"Super alone, core grab", superC, 0, winKeyGrabbed(true, false), kWinKeyAlone},
        {"Super alone, both kinds", superC, 0, winKeyGrabbed(true, true), kWinKeyAlone},
        // mutter replays through XInput 2; the grab on the active window still sees the key.
        {"Super alone, XInput 2 only", superC, 0, winKeyGrabbed(false, true), ""},
        {"Super alone, a Ctrl hotkey", ctrl1, 0, winKeyGrabbed(true, true), ""},
        {"the combination itself, XInput 2", ctrl1, 0, xinput2Combination, kXInput2},
        {"another combination, XInput 2", ctrl1, 1, xinput2Combination, ""},
        {"index past the probe", ctrl1, 5, xinput2Combination, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayNotWorkReason(c.entry, c.index, c.grabs), c.reason) << c.what;
}

// "Mutter (Muffin)" begins with "Mutter" but needs other advice, so matching on the beginning of
// the name would give the wrong command. A name without advice of its own still gets the general
// sentence, so this hint is not empty for a name in the table.
TEST(DesktopGrabs, TheHintNamesWhatFreesTheSuperKeyUnderEachWindowManager) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mutter", "gsettings set org.gnome.mutter overlay-key ''"},
        {"GNOME Shell", "gsettings set org.gnome.mutter overlay-key ''"},
        // Cinnamon leaves muffin's overlay key empty: its menu applet holds Super_L.
        {"Mutter (Muffin)", "give the menu applet another keyboard shortcut in its settings"},
        {"cinnamon", "Keyboard > Shortcuts"},
        {"Xfwm4", "Application Shortcuts in xfce4-keyboard-settings"},
        {"i3", "remove the bindsym on Super_L"},
        {"Openbox", "remove its shortcut on the Super key alone in its keyboard settings"},
        {"i3lock-like", "remove its shortcut on the Super key alone"}, // "i3" only as a name
        {"", "remove its shortcut on the Super key alone"},
    };
    for (const auto& [name, text] : cases) {
        const std::string hint = freeWinKeyHint(name);
        EXPECT_THAT(hint, HasSubstr(text)) << name;
        // The opening repeats the window manager's name as it was given. An empty name is replaced
        // by "the desktop" so that the sentence still reads well.
        EXPECT_TRUE(hint.starts_with(std::string("To free the Super key under ") +
                                     (*name ? name : "the desktop") + ": "))
            << hint;
    }
}

// Unlike the hint for the Super key, this one has no general advice to fall back on: the names
// without known shortcuts give an empty string.
TEST(DesktopGrabs, TheHintForADesktopsOwnShortcutsIsGivenWhereItIsKnown) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mutter (Muffin)", "To free these combinations under Mutter (Muffin): change Cinnamon's "
                            "shortcuts on them in Keyboard > Shortcuts, or in the settings of "
                            "the applet that uses them (the calendar's is Super+C, "
                            "notifications' Super+Shift+C, sound's Super+Shift+S)."},
        {"cinnamon", "To free these combinations under cinnamon: change Cinnamon's shortcuts"},
        {"Mutter", ""},
        {"Xfwm4", ""},
        {"i3", ""},
        {"", ""},
    };
    for (const auto& [name, text] : cases) {
        const std::string hint = freeCombinationsHint(name);
        // An empty text in the table stands for "no hint". It needs the exact comparison below,
        // because starts_with("") holds for any string and would let an unwanted hint pass.
        if (*text)
            EXPECT_TRUE(hint.starts_with(text)) << name << ": " << hint;
        else
            EXPECT_EQ(hint, "") << name;
    }
}

TEST(DesktopGrabs, CheckUnderCinnamonNamesItsShortcutsAndHowToFreeThem) {
    FakeHotkeySystem desktop;
    DesktopGrabs grabs = winKeyGrabbed(false, true, "Mutter (Muffin)");
    grabs.combinationXInput2.assign(12, false);
    grabs.combinationXInput2[0] = grabs.combinationXInput2[1] = true; // Super+C, Super+Shift+C
    // The fake is passed twice because it plays two parts, the source of the hotkey ids and the
    // registrar.
    const HotkeyCheck check = checkHotkeys(harfpadHotkeyTable(), desktop, desktop, "Super", grabs);
    // A hotkey that is held but may not work is enough to make the check fail, even though nothing
    // was refused here.
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_TRUE(check.report.starts_with(
        "Super + C: may not work: another program grabs it through XInput 2\n"
        "Super + Shift + C: may not work: another program grabs it through XInput 2\n"
        "Super + G: ok\n"))
        << check.report;
    // Its Super_L grab is XInput 2 alone, which the grab on the active window beats: no hint
    // about the Super key.
    EXPECT_TRUE(check.report.ends_with("Super + Shift + S: ok\n" +
                                       freeCombinationsHint("Mutter (Muffin)") + "\n"))
        << check.report;
    EXPECT_THAT(check.report, ::testing::Not(HasSubstr("To free the Super key")));
}

// The core grab of Super alone calls for the first hint and the flag at index 0 for the second.
// Each hint comes once and on its own line, after the lines for the hotkeys, with the one for the
// Super key first.
TEST(DesktopGrabs, BothHintsWhereBothCausesAreFound) {
    FakeHotkeySystem desktop;
    DesktopGrabs grabs = winKeyGrabbed(true, true, "Mutter (Muffin)");
    grabs.combinationXInput2.assign(12, false);
    grabs.combinationXInput2[0] = true;
    const HotkeyCheck check = checkHotkeys(harfpadHotkeyTable(), desktop, desktop, "Super", grabs);
    EXPECT_TRUE(check.report.ends_with(freeWinKeyHint("Mutter (Muffin)") + "\n" +
                                       freeCombinationsHint("Mutter (Muffin)") + "\n"))
        << check.report;
}

TEST(DesktopGrabs, CheckReportsWhatMayNotWorkWithTheHintAndFails) {
    FakeHotkeySystem desktop;
    // Refuses Super+S without Shift only. Super+Shift+S is another combination, is still held, and
    // so gets the "may not work" line further down.
    desktop.refuse(MOD_WIN, 'S'); // not held at all: no "may" on top
    const HotkeyCheck check = checkHotkeys(harfpadHotkeyTable(), desktop, desktop, "Super",
                                           winKeyGrabbed(true, false, "i3"));
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_TRUE(check.report.starts_with(
        "Super + C: may not work: another program grabs the Super key alone\n"))
        << check.report;
    EXPECT_THAT(check.report, HasSubstr("\nSuper + S: taken by another program\n"));
    EXPECT_TRUE(check.report.ends_with(
        "Super + Shift + S: may not work: another program grabs the Super key alone\n"
        "To free the Super key under i3: remove the bindsym on Super_L (or Super_R) from the i3 "
        "config and reload it.\n"))
        << check.report;
    // The check registers the hotkeys only to try them and has to let go of each one before it
    // returns.
    EXPECT_TRUE(desktop.held.empty());
}

// Two kinds of desktop must pass: one without any grab, and one where Super alone is grabbed
// through XInput 2 only.
TEST(DesktopGrabs, CheckStaysOkWhereNothingStandsInTheWay) {
    for (const DesktopGrabs& grabs : {DesktopGrabs{}, winKeyGrabbed(false, true, "Mutter")}) {
        FakeHotkeySystem desktop;
        const HotkeyCheck check =
            checkHotkeys(harfpadHotkeyTable(), desktop, desktop, "Super", grabs);
        EXPECT_EQ(check.exitStatus, 0);
        EXPECT_THAT(check.report, ::testing::Not(HasSubstr("may")));
        EXPECT_THAT(check.report, ::testing::Not(HasSubstr("To free")));
    }
}

TEST(DesktopGrabs, ACombinationGrabbedThroughXInput2MayNotWorkWithoutASuperHint) {
    FakeHotkeySystem desktop;
    DesktopGrabs grabs;
    grabs.combinationXInput2.assign(16, false);
    // Each number has two hotkeys, without and with Shift, so index 2 is Ctrl+2, after Ctrl+1 and
    // Ctrl+Shift+1. The window manager's name stays empty, for which there is no hint about
    // combinations, so the report ends without one.
    grabs.combinationXInput2[2] = true;
    const HotkeyCheck check =
        checkHotkeys(glyphdeckHotkeyTable(), desktop, desktop, "Super", grabs);
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_THAT(check.report,
                HasSubstr("\nCtrl + 2: may not work: another program grabs it through XInput 2\n"));
    EXPECT_THAT(check.report, ::testing::Not(HasSubstr("To free")));
}

TEST(DesktopGrabs, ListHotkeysMarksWhatMayNotWork) {
    // The caveat is shown only for a hotkey that is held. Where it is not held, the reason alone
    // is given, since a "may not work" would add nothing.
    EXPECT_EQ(hotkeyNote({.held = true, .reason = {}, .caveat = kWinKeyAlone}),
              " (may not work: another program grabs the Super key alone)");
    EXPECT_EQ(
        hotkeyNote({.held = false, .reason = "taken by another program", .caveat = kWinKeyAlone}),
        " (not available: taken by another program)");
}

// A session with the first two hotkeys of the table, Super+C and Super+Shift+C, on fakes. The
// order of the members matters: tray is built from system.calls, and session comes last so that
// the fakes it works with are built before it and destroyed after it.
struct Session {
    Session()
        : session(harfpadHotkeyTable().first(2), {system, system, desk, tray, keys}, Desktop::X11) {
    }
    FakeHotkeySystem system;
    FakeTray tray{system.calls};
    FakeDesktop desk;
    FakeKeys keys;
    KeypadSession session;
};

TEST(DesktopGrabs, TheSessionMarksTracesAndTellsOnce) {
    Session s;
    s.session.start();
    // Drops whatever start() traced, so that the exact list below holds only what othersGrabsFound
    // adds.
    s.desk.traces.clear();
    const std::string notice = s.session.othersGrabsFound("harfpad", winKeyGrabbed(true, false));
    EXPECT_EQ(notice, "harfpad's hotkeys may not work on this desktop:\n"
                      "Super + C: another program grabs the Super key alone\n"
                      "Super + Shift + C: another program grabs the Super key alone\n"
                      "To free the Super key under Xfwm4: remove the shortcut on Super_L (or "
                      "Super_R) under Application Shortcuts in xfce4-keyboard-settings.\n");
    EXPECT_THAT(
        s.desk.traces,
        ElementsAre("hotkey Super + C: held, may not work: " + std::string(kWinKeyAlone),
                    "hotkey Super + Shift + C: held, may not work: " + std::string(kWinKeyAlone),
                    HasSubstr("To free the Super key under Xfwm4: ")));
    // A caveat does not take a hotkey away: all are still held, but no longer all clear.
    EXPECT_FALSE(s.session.hotkeys().allClear());
    EXPECT_TRUE(s.session.hotkeys().allHeld());

    // A new layout moves a combination: the mark stays with it.
    s.desk.traces.clear();
    // The new status arrives without a caveat. Taking it over as it is would wipe the mark, so the
    // session has to carry the old caveat across, and the trace has to show it again.
    s.session.hotkeysMoved(std::vector<std::pair<HotkeyId, HotkeyStatus>>{{49152, {true, {}}}});
    EXPECT_EQ(s.session.hotkeys().status(0).caveat, kWinKeyAlone);
    EXPECT_THAT(s.desk.traces,
                ElementsAre("hotkey Super + C: held, may not work: " + std::string(kWinKeyAlone)));
}

TEST(DesktopGrabs, TheSessionTracesEachHintLine) {
    Session s;
    s.session.start();
    s.desk.traces.clear();
    DesktopGrabs grabs = winKeyGrabbed(true, false, "Mutter (Muffin)");
    // Super+C now has two causes, and its own grab is the one told. Super+Shift+C has no flag set
    // and falls back to the grab of Super alone. As both causes occur, both hints follow, each as
    // a trace of its own.
    grabs.combinationXInput2 = {true, false};
    const std::string notice = s.session.othersGrabsFound("harfpad", grabs);
    EXPECT_TRUE(notice.ends_with(freeWinKeyHint("Mutter (Muffin)") + "\n" +
                                 freeCombinationsHint("Mutter (Muffin)") + "\n"))
        << notice;
    EXPECT_THAT(
        s.desk.traces,
        ElementsAre("hotkey Super + C: held, may not work: " + std::string(kXInput2),
                    "hotkey Super + Shift + C: held, may not work: " + std::string(kWinKeyAlone),
                    freeWinKeyHint("Mutter (Muffin)"), freeCombinationsHint("Mutter (Muffin)")));
}

TEST(DesktopGrabs, TheSessionTellsNothingWhereNothingStandsInTheWay) {
    Session s;
    s.session.start();
    s.desk.traces.clear();
    // An empty notice means that there is nothing to tell the user, and then nothing is traced
    // either.
    EXPECT_EQ(s.session.othersGrabsFound("harfpad", winKeyGrabbed(false, true, "Mutter")), "");
    EXPECT_THAT(s.desk.traces, IsEmpty());
    EXPECT_TRUE(s.session.hotkeys().allClear());
}

// start() is left out on purpose. The same grabs would mark both hotkeys of a started session, but
// before that they give no notice and no trace.
TEST(DesktopGrabs, BeforeTheSessionStartsNothingIsMarked) {
    Session s;
    EXPECT_EQ(s.session.othersGrabsFound("harfpad", winKeyGrabbed(true, true)), "");
    EXPECT_THAT(s.desk.traces, IsEmpty());
}

} // namespace
} // namespace gd::test

/*
 * These tests run a KeypadSession against fakes for the hotkey system, the tray, the desktop and
 * the key texts. A start takes the hotkeys and then the tray icon; a hotkey identifier or a click
 * then leads to a key, whose text is put on the clipboard and pasted into a window. A delivery
 * that cannot go yet stays waiting until a poke or a suitable desktop event makes the session look
 * again. The tests read the outcome from the lists the fakes keep, so the order of the steps is
 * checked as well as their effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_desktop.h"
#include "fake_hotkey_system.h"
#include "fake_session_ports.h"
#include "keypad_session.h"

namespace gd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One session over the shared fakes, with the hotkey system and the tray logging into one list
// so that their order shows.
struct Session {
    // The hotkey fake is passed twice because it fills two of the session's ports.
    explicit Session(std::span<const HotkeyEntry> table, Desktop desktop = Desktop::X11)
        : session(table, {system, system, desk, tray, keys}, desktop) {}

    // The order of these members matters: the tray logs into the system's list and so comes after
    // it, and the session comes last so that it is destroyed first, while the fakes it releases
    // into still exist.
    FakeHotkeySystem system;
    FakeTray tray{system.calls};
    FakeDesktop desk;
    FakeKeys keys;
    KeypadSession session;
};

TEST(KeypadSession, RegistersTheHotkeysThenAddsTheTrayIconAndReleasesInReverse) {
    Session s(harfpadHotkeyTable().first(2));
    s.session.start();
    s.session.start(); // once only
    s.session.stop();
    s.session.stop();
    // Each identifier is made before it is registered and deleted only after it is unregistered.
    // The hotkeys go in the order they were taken, and the tray icon, added last, is removed last.
    EXPECT_THAT(s.system.calls,
                ElementsAre("add Hotkey1", "register 49152", "add Hotkey2", "register 49153",
                            "tray add", "unregister 49152", "delete 49152", "unregister 49153",
                            "delete 49153", "tray remove"));
    EXPECT_THAT(s.desk.traces,
                ElementsAre("hotkey Super + C: held", "hotkey Super + Shift + C: held",
                            "tray icon added", "hotkeys released, tray icon removed"));
}

TEST(KeypadSession, TellsRefusalsAndAMissingTrayInTheDesktopsWords) {
    Session s(harfpadHotkeyTable().first(2), Desktop::Windows);
    // The refusal has to be set up before start, which is when the hotkeys are registered. It
    // matches the second entry alone, and the start goes on past it to the tray.
    s.system.refuse(MOD_WIN | MOD_SHIFT, 'C');
    s.tray.hostPresent = false;
    s.session.start();
    EXPECT_THAT(s.desk.traces,
                ElementsAre("hotkey Win + C: held",
                            "hotkey Win + Shift + C: refused, taken by another program",
                            "tray icon refused"));
    // The status is looked up by position in the table, not by the identifier given at
    // registration.
    EXPECT_FALSE(s.session.hotkeys().status(1).held);
}

TEST(KeypadSession, HotkeysMovedByANewLayoutTakeTheirNewStatusAndAreTold) {
    Session s(harfpadHotkeyTable().first(2));
    s.session.hotkeysMoved(std::vector<std::pair<HotkeyId, HotkeyStatus>>{
        {49152, {false, "taken by another program"}}}); // not started: nothing to move
    EXPECT_THAT(s.desk.traces, IsEmpty());

    s.session.start();
    s.desk.traces.clear();
    // The second identifier belongs to no hotkey of this session, so it must leave neither a trace
    // nor a changed status.
    const std::vector<std::pair<HotkeyId, HotkeyStatus>> moved{
        {49153, {false, "taken by another program"}}, {7, {true, {}}}};
    s.session.hotkeysMoved(moved);
    EXPECT_THAT(s.desk.traces,
                ElementsAre("hotkey Super + Shift + C: refused, taken by another program"));
    EXPECT_TRUE(s.session.hotkeys().status(0).held);
    EXPECT_EQ(s.session.hotkeys().status(1).reason, "taken by another program");

    s.session.hotkeysMoved(std::vector<std::pair<HotkeyId, HotkeyStatus>>{{49153, {true, {}}}});
    EXPECT_TRUE(s.session.hotkeys().allHeld());
}

TEST(KeypadSession, EndingTheSessionReleasesEverythingItHeld) {
    // The fakes live outside the inner block so that they can be looked at after the session is
    // gone. There is no call to stop: the destructor alone must release everything.
    FakeHotkeySystem system;
    FakeTray tray{system.calls};
    FakeDesktop desk;
    FakeKeys keys;
    {
        KeypadSession session(glyphdeckHotkeyTable(), {system, system, desk, tray, keys},
                              Desktop::X11);
        session.start();
        EXPECT_EQ(system.held.size(), 16u);
        EXPECT_TRUE(tray.shown);
    }
    EXPECT_THAT(system.held, IsEmpty());
    EXPECT_EQ(system.liveAtoms, 0);
    EXPECT_FALSE(tray.shown);
}

TEST(KeypadSession, AHotkeyDeliversItsKeysCurrentText) {
    // Table positions count from 0 and keys from 1, so position 11 leads to key 12, whose text is
    // at index 11 of the fake's texts.
    const struct {
        std::size_t entry;
        int key;
        std::u16string text;
    } cases[] = {{0, 1, u"ç"}, {1, 2, u"Ç"}, {11, 12, u"Ş"}};
    for (const auto& c : cases) {
        Session s(harfpadHotkeyTable());
        s.keys.texts[c.key - 1] = u"old";
        s.session.start();
        s.keys.texts[c.key - 1] = c.text; // what the key says when pressed counts
        s.session.hotkey(s.session.hotkeys().identifier(c.entry));
        EXPECT_EQ(s.desk.clipboard, c.text);
        EXPECT_THAT(s.desk.pastedInto, ElementsAre(kEditor));
        EXPECT_FALSE(s.desk.displayHeld);
    }
}

TEST(KeypadSession, AnUnknownIdentifierDeliversNothing) {
    Session s(harfpadHotkeyTable());
    s.session.start();
    s.session.hotkey(0x1234);
    // Starting does leave traces, so it is the log of desktop actions that has to be empty here.
    EXPECT_THAT(s.desk.log, IsEmpty());
}

TEST(KeypadSession, TracesThePressTheClickAndTheDelivery) {
    Session s(glyphdeckHotkeyTable());
    s.keys.texts[1] = u"ş";
    s.session.start();
    s.desk.traces.clear();
    s.session.hotkey(s.session.hotkeys().identifier(1));
    // The key's text is UTF-16 but traces are UTF-8, so ş is expected as the two bytes C5 9F.
    EXPECT_THAT(s.desk.traces, ElementsAre("hotkey pressed: Ctrl + Shift + 1",
                                           "click key 2 \xC5\x9F", "copied", "pasted"));
}

TEST(KeypadSession, AClickOnTheKeypadReturnsToThePreviousWindow) {
    Session s(glyphdeckHotkeyTable());
    s.keys.texts[0] = u"é";
    // With the keypad itself active, pasting into the active window would send the text back to
    // the keypad. The session is not started either: a click needs no hotkeys.
    s.desk.active = kKeypad;
    s.desk.previous = kEditor;
    s.session.click(1);
    EXPECT_EQ(s.desk.clipboard, u"é");
    EXPECT_THAT(s.desk.pastedInto, ElementsAre(kEditor));
}

TEST(KeypadSession, PokeCarriesAWaitingDeliveryOn) {
    Session s(harfpadHotkeyTable());
    s.keys.texts[0] = u"ç";
    s.desk.modifiersHeld = true;
    s.session.click(1);
    EXPECT_THAT(s.desk.pastedInto, IsEmpty());
    // Letting go of the modifiers tells the session nothing by itself; the delivery moves on when
    // poke makes it look again.
    s.desk.modifiersHeld = false;
    s.session.poke();
    EXPECT_THAT(s.desk.pastedInto, ElementsAre(kEditor));
    EXPECT_FALSE(s.desk.displayHeld);
}

// A press read by the desktop carries its time to the turns between keypads, and a grab by
// another program before it is told first.
TEST(KeypadSession, AReadPressTakesItsTurnAtItsTime) {
    Session s(harfpadHotkeyTable().first(1));
    s.keys.texts[0] = u"ç";
    s.session.start();
    s.desk.traces.clear();
    s.session.hotkey(s.session.hotkeys().identifier(0), HotkeyPress{300, true});
    // The press is announced at its time, and then 0 once it is delivered, so that other keypads
    // stop waiting for it.
    EXPECT_THAT(s.desk.announced, ElementsAre(300, 0));
    EXPECT_THAT(s.desk.turnCalls, ElementsAre("read 300", "handled"));
    EXPECT_THAT(s.desk.traces, ElementsAre("another program grabbed the keyboard before this press",
                                           "hotkey pressed: Super + C", "click key 1 \xC3\xA7",
                                           "copied", "pasted"));
}

// What happened on the desktop reaches the ports, and a delivery waiting on it goes on; a press
// on the keypad is left for the click it begins.
TEST(KeypadSession, DesktopEventsReachThePortsAndCarryADeliveryOn) {
    const struct {
        const char* name;
        DesktopEvent event;
        bool looksAgain;
    } cases[] = {
        {"served", desktop::ClipboardServed{}, true},
        {"active window", desktop::ActiveWindowChanged{}, true},
        {"turns", desktop::TurnsChanged{}, true},
        {"time", desktop::TimeArrived{}, true},
        {"answer read", desktop::PropertyDeleted{5, 6}, true},
        {"keypad pressed", desktop::KeypadPressed{}, false},
        {"fetched by another", desktop::ClipboardFetchedByAnother{5, 6, 7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(harfpadHotkeyTable());
        s.keys.texts[0] = u"ç";
        s.desk.modifiersHeld = true;
        s.session.click(1);
        // The modifiers are released without a poke, so a paste seen below can come only from the
        // event.
        s.desk.modifiersHeld = false;
        s.session.desktopEvent(c.event);
        // Every event must reach the ports, including the two that leave the delivery waiting. The
        // comparison is by the kind of event, not by the values it carries.
        EXPECT_THAT(s.desk.heard, ElementsAre(c.event.index()));
        EXPECT_EQ(s.desk.pastedInto.size(), c.looksAgain ? 1u : 0u);
        // This holds in the cases still waiting too: a delivery must not keep the display held
        // while it waits.
        EXPECT_FALSE(s.desk.displayHeld);
    }
}

} // namespace
} // namespace gd::test

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "delivery.h"
#include "delivery_keys.h"
#include "fake_desktop.h"

namespace gd::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> kCopyC = {"text \xC3\xA7", "select all", "copy"};
const std::vector<std::string> kAltTab = {"Alt down", "Tab down", "Tab up", "Alt up"};
const std::vector<std::string> kCtrlV = {"Ctrl down", "V down", "V up", "Ctrl up"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Delivery, HotkeyWhileAnotherApplicationIsInFrontPastesWithoutAltTab) {
    FakeDesktop desk;
    Delivery d(desk);
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
    EXPECT_EQ(desk.clipboard, u"ç");
    EXPECT_TRUE(d.idle());
}

// The keystroke that pastes depends on the program of the window pasted into.
TEST(Delivery, PastesWithTheKeystrokeOfTheTargetsProgram) {
    const std::vector<std::string> ctrlShiftV = {"Ctrl down", "Shift down", "V down",
                                                 "V up",      "Shift up",   "Ctrl up"};
    const std::vector<std::string> shiftInsert = {"copy as primary", "Shift down", "Insert down",
                                                  "Insert up", "Shift up"};
    const std::pair<WindowClass, std::vector<std::string>> cases[] = {
        {{"zenity", "Zenity"}, kCtrlV},
        {{}, kCtrlV},
        {{"xfce4-terminal", "Xfce4-terminal"}, ctrlShiftV},
        {{"xterm", "XTerm"}, shiftInsert},
    };
    for (const auto& [windowClass, keystroke] : cases) {
        SCOPED_TRACE(windowClass.className);
        FakeDesktop desk;
        desk.classes[kEditor] = windowClass;
        Delivery d(desk);
        d.click(u"ç");
        EXPECT_EQ(desk.log, concat({kCopyC, keystroke}));
        EXPECT_THAT(desk.pastedInto, ElementsAre(kEditor));
    }
}

// Another keypad's text on the clipboard waits for its paste, even before our first copy.
TEST(Delivery, AnotherKeypadsTextIsLeftForItsPasteButBounded) {
    for (const bool pasted : {true, false}) {
        SCOPED_TRACE(pasted ? "pasted" : "never pasted");
        FakeDesktop desk;
        desk.anotherKeypadsPaste = true;
        Delivery d(desk);
        d.click(u"ç");
        EXPECT_THAT(desk.log, IsEmpty());
        EXPECT_THAT(desk.wakes, ElementsAre(desk.now + DeliveryTiming{}.clipboardFetchTimeoutMs));
        if (pasted)
            desk.anotherKeypadsPaste = false;
        desk.advance(d, pasted ? 5 : DeliveryTiming{}.clipboardFetchTimeoutMs);
        EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
    }
}

// A keyboard of our own carries only the delivery's keys: every paste keystroke and the Alt+Tab
// back go out on it as on a whole layout.
TEST(Delivery, TheDeliverysKeysAreAllItPresses) {
    const struct {
        WindowClass windowClass;
        WindowHandle active;
    } cases[] = {
        {{"zenity", "Zenity"}, kEditor},
        {{"xfce4-terminal", "Xfce4-terminal"}, kEditor},
        {{"xterm", "XTerm"}, kEditor},
        {{"zenity", "Zenity"}, kKeypad}, // Alt+Tab back to the editor first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass.className + (c.active == kKeypad ? ", from the keypad" : ""));
        std::vector<std::string> logs[2];
        for (const bool deliveryKeysOnly : {false, true}) {
            FakeDesktop desk;
            desk.classes[kEditor] = c.windowClass;
            desk.active = c.active;
            if (deliveryKeysOnly)
                desk.keyboardKeys = kDeliveryKeys;
            Delivery d(desk);
            d.click(u"ç");
            EXPECT_THAT(desk.pastedInto, ElementsAre(kEditor));
            logs[deliveryKeysOnly] = desk.log;
        }
        EXPECT_EQ(logs[true], logs[false]);
    }
}

TEST(Delivery, ClickOnActiveKeypadSendsAltTabBeforeCtrlV) {
    FakeDesktop desk;
    desk.active = kKeypad;
    Delivery d(desk);
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, kAltTab, kCtrlV}));
    EXPECT_THAT(desk.pastedInto, ElementsAre(kEditor));
}

TEST(Delivery, ActiveFlagIsReadAfterTheCopy) {
    FakeDesktop desk;
    desk.clickDuringCopy = true;
    Delivery d(desk);
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, kAltTab, kCtrlV}));
}

TEST(Delivery, EmptyCaptionRunsEveryStep) {
    FakeDesktop desk;
    desk.active = kKeypad;
    Delivery d(desk);
    d.click(u"");
    EXPECT_EQ(desk.log, concat({{"text ", "select all", "copy"}, kAltTab, kCtrlV}));
}

TEST(Delivery, WithoutAKeyForCtrlOrVNothingIsCopiedSentOrClaimed) {
    for (VirtualKey missing : {VirtualKey{VK_V}, VirtualKey{VK_CONTROL}}) {
        FakeDesktop desk;
        desk.clipboard = u"the user's own copy";
        desk.noKeyFor = missing;
        Delivery d(desk);
        d.click(u"ç");
        EXPECT_THAT(desk.log, IsEmpty()) << missing;
        EXPECT_EQ(desk.clipboard, u"the user's own copy");
        EXPECT_THAT(desk.traces, ElementsAre("dropped: no key of this keyboard types Ctrl+V"));
        EXPECT_TRUE(d.idle());

        desk.noKeyFor = 0; // the layout switched to one that has them: the next one goes out
        d.click(u"ş");
        EXPECT_EQ(desk.log, concat({{"text \xC5\x9F", "select all", "copy"}, kCtrlV}));
    }
}

TEST(Delivery, SeveralCharactersAreDeliveredWhole) {
    FakeDesktop desk;
    Delivery d(desk);
    d.click(u"\u015Fe\U0001F600");
    EXPECT_EQ(desk.clipboard, u"\u015Fe\U0001F600");
}

TEST(Delivery, KnownPreviousWindowIsActivatedDirectlyAndConfirmedBeforePasting) {
    FakeDesktop desk;
    desk.active = kKeypad;
    desk.previous = kEditor;
    desk.windowManagerObeys = false;
    Delivery d(desk);
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, {"activate 7"}}));
    ASSERT_THAT(desk.wakes, ElementsAre(2000));

    desk.active = kEditor; // the window manager's answer arrives
    d.poke();
    EXPECT_EQ(desk.log, concat({kCopyC, {"activate 7"}, kCtrlV}));
    EXPECT_THAT(desk.pastedInto, ElementsAre(kEditor));
}

TEST(Delivery, PreviousWindowThatNeverComesFallsBackToAltTab) {
    FakeDesktop desk;
    desk.active = kKeypad;
    desk.previous = kEditor;
    desk.windowManagerObeys = false;
    Delivery d(desk);
    d.click(u"ç");
    desk.advance(d, 999);
    EXPECT_EQ(desk.log, concat({kCopyC, {"activate 7"}}));
    desk.advance(d, 1);
    EXPECT_EQ(desk.log, concat({kCopyC, {"activate 7"}, kAltTab, kCtrlV}));
}

TEST(Delivery, AltTabEventsArePacedWhenAsked) {
    FakeDesktop desk;
    desk.active = kKeypad;
    Delivery d(desk, {.altTabPaceMs = 20});
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, {"Alt down"}}));
    for (int i = 0; i < 3; ++i)
        desk.advance(d, 20);
    EXPECT_EQ(desk.log, concat({kCopyC, kAltTab, kCtrlV}));
    EXPECT_THAT(desk.wakes, ElementsAre(1020, 1040, 1060));
}

// Some window managers (fluxbox) pass a click on to the keypad before they switch to it: the
// keys go out only once the keypad is active and the window the user came from is back, or, where
// the switch never comes, where the user is once the bound has passed.
TEST(Delivery, ClickBeforeTheKeypadIsActiveWaitsForTheSwitchButBounded) {
    struct Case {
        const char* name;
        DeliveryMethod method;
        bool switchComes;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"typed, the switch comes",
         DeliveryMethod::TypeDirectly,
         true,
         {"activate 7", "type \xC3\xA7"}},
        {"typed, no switch", DeliveryMethod::TypeDirectly, false, {"type \xC3\xA7"}},
        {"pasted, the switch comes", DeliveryMethod::Paste, true,
         concat({kCopyC, {"activate 7"}, kCtrlV})},
        {"pasted, no switch", DeliveryMethod::Paste, false, concat({kCopyC, kCtrlV})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.previous = kEditor;
        desk.activating = true;
        Delivery d(desk, {}, c.method);
        d.click(u"ç");
        EXPECT_THAT(desk.log, IsEmpty());
        EXPECT_EQ(desk.traces.back(), "waiting for the click to make the keypad active");
        EXPECT_THAT(desk.wakes, ElementsAre(desk.now + DeliveryTiming{}.activationTimeoutMs));
        desk.advance(d, 10);
        EXPECT_THAT(desk.log, IsEmpty());
        if (c.switchComes) {
            desk.active = kKeypad;
            desk.activating = false;
        }
        desk.advance(d, c.switchComes ? 10 : DeliveryTiming{}.activationTimeoutMs - 10);
        EXPECT_EQ(desk.log, c.log);
        EXPECT_THAT(c.method == DeliveryMethod::Paste ? desk.pastedInto : desk.typedInto,
                    ElementsAre(kEditor));
        EXPECT_TRUE(d.idle());
    }
}

TEST(Delivery, SwitchAwayIsAwaitedAfterAltTabButBounded) {
    FakeDesktop desk;
    desk.active = kKeypad;
    desk.altTabSwitches = false;
    Delivery d(desk);
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, kAltTab}));
    desk.advance(d, 1000);
    EXPECT_EQ(desk.log, concat({kCopyC, kAltTab, kCtrlV}));
}

TEST(Delivery, CtrlVWaitsUntilTheHotkeyModifiersAreReleased) {
    FakeDesktop desk;
    desk.modifiersHeld = true;
    Delivery d(desk);
    d.click(u"ç");
    EXPECT_EQ(desk.log, kCopyC);
    EXPECT_THAT(desk.wakes, ElementsAre(2000));
    desk.modifiersHeld = false;
    desk.advance(d, 300);
    EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
}

TEST(Delivery, ModifiersHeldForeverStillPasteAfterTheBound) {
    FakeDesktop desk;
    desk.modifiersHeld = true;
    Delivery d(desk);
    d.click(u"ç");
    desk.advance(d, 999);
    EXPECT_EQ(desk.log, kCopyC);
    desk.advance(d, 1);
    EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
}

// A compositor that bridges the X11 clipboard to Wayland windows learns of our copy after the X
// server: a Ctrl+V sent before would paste the text before. Held modifiers and the bridge's
// lag are waited for together, under the same bound.
TEST(Delivery, CtrlVWaitsUntilTheDesktopTookInTheClipboard) {
    const struct {
        const char* name;
        bool modifiersHeld;
        int releasedAfterMs; // modifiers, -1: never
        int takenInAfterMs;  // the clipboard, -1: never
        int pastedAfterMs;
    } cases[] = {
        {"taken in at once", false, 0, 0, 0},
        {"taken in later", false, 0, 40, 40},
        {"released first, taken in later", true, 20, 60, 60},
        {"taken in first, released later", true, 80, 10, 80},
        {"never taken in: the bound", false, 0, -1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.modifiersHeld = c.modifiersHeld;
        desk.takenIn = c.takenInAfterMs == 0;
        Delivery d(desk);
        d.click(u"ç");
        for (int ms = 1; ms <= 1000 && desk.log.size() < concat({kCopyC, kCtrlV}).size(); ++ms) {
            EXPECT_EQ(desk.log, kCopyC) << "pasted at " << ms - 1 << " ms";
            if (ms == c.releasedAfterMs)
                desk.modifiersHeld = false;
            if (ms == c.takenInAfterMs)
                desk.takenIn = true;
            desk.advance(d, 1);
            if (desk.log.size() > kCopyC.size()) {
                EXPECT_EQ(ms, c.pastedAfterMs);
            }
        }
        EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
    }
}

// Another keypad's hotkey holds the keyboard grabbed until it has read the press or the key is let
// go: keys sent meanwhile go to that keypad and the text is lost. The keys wait for the grab to
// end, for a bound of their own counted from its first sight; the grab is asked of again once the
// display is held for the modifiers, when no new one can begin.
TEST(Delivery, KeysWaitUntilNoOtherProgramHoldsTheKeyboard) {
    const struct {
        const char* name;
        DeliveryMethod method;
        int grabTimeoutMs;
        int grabEndsAfterMs;      // -1: never
        bool grabAtModifierCheck; // the grab begins as the display is held
        int releasedAfterMs;      // the hotkey modifiers, 0: not held
        int sentAfterMs;
        std::vector<std::string> traces; // about the grab
    } cases[] = {
        {"no grab", DeliveryMethod::Paste, 1000, 0, false, 0, 0, {}},
        {"grab let go",
         DeliveryMethod::Paste,
         1000,
         30,
         false,
         0,
         30,
         {"waiting for another program's keyboard grab to end",
          "another program's keyboard grab ended"}},
        {"grab let go, modifiers later",
         DeliveryMethod::Paste,
         1000,
         20,
         false,
         50,
         50,
         {"waiting for another program's keyboard grab to end",
          "another program's keyboard grab ended"}},
        {"modifiers let go, grab later",
         DeliveryMethod::Paste,
         1000,
         70,
         false,
         10,
         70,
         {"waiting for another program's keyboard grab to end",
          "another program's keyboard grab ended"}},
        {"grab kept: the bound",
         DeliveryMethod::Paste,
         300,
         -1,
         false,
         0,
         300,
         {"waiting for another program's keyboard grab to end",
          "another program's keyboard grab outlasted the wait"}},
        {"typed directly",
         DeliveryMethod::TypeDirectly,
         1000,
         40,
         false,
         0,
         40,
         {"waiting for another program's keyboard grab to end",
          "another program's keyboard grab ended"}},
        {"the wait turned off", DeliveryMethod::Paste, 0, -1, false, 0, 0, {}},
        {"grab begun as the modifiers are looked at",
         DeliveryMethod::Paste,
         1000,
         25,
         true,
         0,
         25,
         {"waiting for another program's keyboard grab to end",
          "another program's keyboard grab ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.keyboardGrabbed = c.grabEndsAfterMs != 0 && !c.grabAtModifierCheck;
        desk.grabBeginsAtModifierCheck = c.grabAtModifierCheck;
        desk.modifiersHeld = c.releasedAfterMs != 0;
        Delivery d(desk, {.keyboardGrabTimeoutMs = c.grabTimeoutMs}, c.method);
        d.click(u"ç");
        const std::size_t staged = c.method == DeliveryMethod::Paste ? kCopyC.size() : 0;
        if (c.grabEndsAfterMs != 0 && c.grabTimeoutMs > 0) {
            EXPECT_THAT(desk.wakes, Contains(desk.now + c.grabTimeoutMs));
        }
        int sentAt = desk.log.size() > staged ? 0 : -1;
        for (int ms = 1; ms <= 2000 && sentAt < 0; ++ms) {
            if (ms == c.grabEndsAfterMs)
                desk.keyboardGrabbed = false;
            if (ms == c.releasedAfterMs)
                desk.modifiersHeld = false;
            desk.advance(d, 1);
            if (desk.log.size() > staged)
                sentAt = ms;
        }
        EXPECT_EQ(sentAt, c.sentAfterMs);
        EXPECT_EQ(desk.log, c.method == DeliveryMethod::Paste
                                ? concat({kCopyC, kCtrlV})
                                : std::vector<std::string>{"type \xC3\xA7"});
        std::vector<std::string> grabTraces;
        std::copy_if(desk.traces.begin(), desk.traces.end(), std::back_inserter(grabTraces),
                     [](const std::string& t) { return t.find("keyboard grab") != t.npos; });
        EXPECT_EQ(grabTraces, c.traces);
    }
}

TEST(Delivery, HeldHotkeyKeepsWaitingForTheReleaseWhileItRepeats) {
    FakeDesktop desk;
    desk.modifiersHeld = true;
    Delivery d(desk);
    d.click(u"ç");
    for (int repeat = 0; repeat < 50; ++repeat) { // two seconds of auto-repeat
        desk.now += 40;
        d.click(u"ç");
    }
    EXPECT_EQ(desk.log, kCopyC);
    EXPECT_EQ(desk.wakes.back(), desk.now + 1000);
    desk.advance(d, 999);
    EXPECT_EQ(desk.log, kCopyC);
    desk.advance(d, 1); // the bound still holds once the presses stop
    EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
    EXPECT_EQ(d.pending(), 50u);
}

TEST(Delivery, NextDeliveryKeepsTheClipboardUntilThePreviousPasteFetchedIt) {
    FakeDesktop desk;
    Delivery d(desk);
    d.click(u"ç");
    d.click(u"ş");
    EXPECT_EQ(desk.clipboard, u"ç");
    EXPECT_EQ(d.pending(), 1u);

    desk.targetFetches();
    d.poke();
    EXPECT_EQ(desk.clipboard, u"ş");
    EXPECT_TRUE(d.idle());
    EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV, {"text \xC5\x9F", "select all", "copy"}, kCtrlV}));
}

TEST(Delivery, TargetThatNeverPastesHoldsTheQueueOnlyForTheBound) {
    FakeDesktop desk;
    Delivery d(desk);
    d.click(u"ç");
    d.click(u"ş");
    d.click(u"ç");
    desk.advance(d, 499);
    EXPECT_EQ(desk.clipboard, u"ç");
    desk.advance(d, 1);
    EXPECT_EQ(desk.clipboard, u"ş");
    desk.advance(d, 500);
    EXPECT_EQ(desk.clipboard, u"ç");
    EXPECT_TRUE(d.idle());
}

TEST(Delivery, BurstIsDeliveredCompleteAndInOrder) {
    FakeDesktop desk;
    Delivery d(desk);
    const std::u16string burst = u"çşğüöıÇŞĞÜÖİ";
    std::u16string typed;
    for (char16_t c : burst)
        d.click(std::u16string(1, c));
    while (!d.idle()) {
        typed += desk.clipboard;
        desk.targetFetches();
        d.poke();
    }
    typed += desk.clipboard;
    EXPECT_EQ(typed, burst);
    EXPECT_EQ(desk.pastedInto.size(), burst.size());
}

TEST(Delivery, TargetThatNeverPastedHadItsChanceSinceThePaste) {
    FakeDesktop desk;
    Delivery d(desk);
    d.click(u"ç");
    desk.now += 600; // the target never fetched, and the user types on later
    d.click(u"ş");
    EXPECT_EQ(desk.clipboard, u"ş");
    EXPECT_TRUE(d.idle());
}

// Two keypads, each on a desktop of its own that hears what the other announces; `first` gets
// the earlier press but is still busy with its previous text when `second` handles a later one.
struct TwoKeypads {
    FakeDesktop first, second;
    Delivery firstDelivery{first}, secondDelivery{second};

    TwoKeypads() {
        first.otherKeypad = &second;
        second.otherKeypad = &first;
        press(firstDelivery, 40, u"x"); // pasted, not fetched yet: the next copy waits
    }
    static void press(Delivery& delivery, std::uint32_t time, std::u16string text) {
        delivery.pressRead({time});
        delivery.click(std::move(text));
        delivery.pressHandled();
    }
};

TEST(Delivery, KeypadsDeliverInTheOrderOfThePressesNotOfTheirHandling) {
    TwoKeypads k;
    k.press(k.firstDelivery, 100, u"ç");
    k.press(k.secondDelivery, 170, u"â");
    EXPECT_THAT(k.second.log, IsEmpty()); // the clipboard still holds the first keypad's text
    EXPECT_THAT(k.second.traces, Contains("waiting for another keypad's earlier press"));

    k.first.targetFetches();
    k.first.advance(k.firstDelivery, 5);
    EXPECT_EQ(k.first.clipboard, u"ç");
    EXPECT_THAT(k.first.announced, ElementsAre(40, 0, 100, 0));
    k.second.advance(k.secondDelivery, 0); // woken by the announcement
    EXPECT_EQ(k.second.log, concat({{"text \xC3\xA2", "select all", "copy"}, kCtrlV}));
    EXPECT_THAT(k.second.announced, ElementsAre(170, 0));
}

// Only an earlier press of another keypad holds a delivery, and only for a while.
TEST(Delivery, OnlyAnotherKeypadsEarlierPressIsWaitedFor) {
    const struct {
        const char* name;
        std::uint32_t press; // 0: a click
        std::vector<std::uint32_t> othersAnnounced;
        bool waits;
    } cases[] = {
        {"later press", 170, {100}, true}, {"earlier press", 90, {100}, false},
        {"same time", 100, {100}, false},  {"the other's press delivered", 170, {100, 0}, false},
        {"a click", 0, {100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop other, desk;
        other.announced = c.othersAnnounced;
        desk.otherKeypad = &other;
        Delivery d(desk);
        d.pressRead({c.press});
        d.click(u"ç");
        if (!c.waits) {
            EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
            continue;
        }
        EXPECT_THAT(desk.log, IsEmpty());
        EXPECT_THAT(desk.wakes, ElementsAre(desk.now + DeliveryTiming{}.earlierPressTimeoutMs));
        desk.advance(d, DeliveryTiming{}.earlierPressTimeoutMs - 1);
        EXPECT_THAT(desk.log, IsEmpty());
        desk.advance(d, 1); // the other keypad never delivered it
        EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
        EXPECT_THAT(desk.traces, Contains("another keypad's earlier press timed out"));
    }
}

// A press read after another program's keyboard grab may follow another keypad's press that
// keypad has yet to announce: it waits a third of the wait on an announced press, less once the
// other keypad is heard of; an announced earlier press keeps its own wait.
TEST(Delivery, APressThatMayBeUnheardElsewhereWaitsBounded) {
    const int unheardBound = DeliveryTiming{}.earlierPressTimeoutMs / 3;
    const struct {
        const char* name;
        bool afterAnotherGrab;
        int heardAfterMs; // -1: the other keypad is never heard of
        std::vector<std::uint32_t> othersAnnounced;
        int deliveredAfterMs;
        int wakeAfterMs; // asked for by the click
    } cases[] = {
        {"never heard of", true, -1, {}, unheardBound, unheardBound},
        {"the other keypad reads a press", true, 200, {}, 200, unheardBound},
        {"no grab before it", false, -1, {}, 0, 0},
        {"an announced earlier press",
         true,
         -1,
         {100},
         DeliveryTiming{}.earlierPressTimeoutMs,
         DeliveryTiming{}.earlierPressTimeoutMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop other, desk;
        other.announced = c.othersAnnounced;
        desk.otherKeypad = &other;
        desk.unheardPress = c.afterAnotherGrab ? 170 : 0;
        Delivery d(desk);
        const std::int64_t start = desk.now;
        d.pressRead({170, c.afterAnotherGrab});
        d.click(u"ç");
        if (c.deliveredAfterMs > 0) {
            EXPECT_THAT(desk.wakes, ElementsAre(start + c.wakeAfterMs));
            EXPECT_THAT(desk.traces, Contains("waiting for another keypad's earlier press"));
        }
        while (desk.log.empty() && desk.now - start < 2000) {
            ++desk.now;
            if (desk.now - start == c.heardAfterMs)
                desk.unheardPress = 0;
            d.poke();
        }
        EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV}));
        EXPECT_EQ(desk.now - start, c.deliveredAfterMs);
    }
}

// What the other keypads wait for is our earliest press still to be delivered; clicks behind
// or before it take no turn.
TEST(Delivery, TheEarliestPressStillToDeliverIsAnnounced) {
    FakeDesktop desk;
    Delivery d(desk);
    desk.modifiersHeld = true; // the first paste waits, the rest queue behind it
    d.click(u"a");             // a click: no turn
    d.pressRead({100});
    d.click(u"b");
    d.pressRead({120});
    d.click(u"c");
    EXPECT_THAT(desk.announced, ElementsAre(100));
    desk.modifiersHeld = false;
    while (!d.idle()) {
        desk.targetFetches();
        desk.advance(d, 1);
    }
    EXPECT_THAT(desk.announced, ElementsAre(100, 120, 0));
}

TEST(Delivery, SameKeyTwiceRepeatsEverything) {
    FakeDesktop desk;
    Delivery d(desk);
    d.click(u"ç");
    desk.targetFetches();
    d.click(u"ç");
    EXPECT_EQ(desk.log, concat({kCopyC, kCtrlV, kCopyC, kCtrlV}));
}

TEST(Delivery, NothingWaitsWhenNothingIsPending) {
    FakeDesktop desk;
    Delivery d(desk);
    d.poke();
    EXPECT_THAT(desk.log, IsEmpty());
    EXPECT_THAT(desk.wakes, IsEmpty());
}

// Every way into the delivery, in every state it can wait in: none may return with the
// display held or keystrokes unsent.
TEST(Delivery, NoCallReturnsWithTheDisplayHeld) {
    struct Scenario {
        const char* name;
        void (*setUp)(FakeDesktop&);
    };
    const Scenario scenarios[] = {
        {"hotkey, nothing waits", [](FakeDesktop&) {}},
        {"modifiers held", [](FakeDesktop& d) { d.modifiersHeld = true; }},
        {"click, previous window slow",
         [](FakeDesktop& d) {
             d.active = kKeypad;
             d.previous = kEditor;
             d.windowManagerObeys = false;
         }},
        {"click, Alt+Tab that switches nothing",
         [](FakeDesktop& d) {
             d.active = kKeypad;
             d.altTabSwitches = false;
         }},
        {"target never fetches", [](FakeDesktop& d) { d.fetched = false; }},
        {"keyboard grabbed by another program", [](FakeDesktop& d) { d.keyboardGrabbed = true; }},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        FakeDesktop desk;
        scenario.setUp(desk);
        Delivery d(desk, {.altTabPaceMs = 20});
        auto check = [&] {
            EXPECT_FALSE(desk.displayHeld);
            EXPECT_GT(desk.flushes, 0);
            desk.flushes = 0;
        };
        d.click(u"ç");
        check();
        d.click(u"ş");
        check();
        for (int i = 0; i < 60 && !d.idle(); ++i) {
            desk.modifiersHeld = i < 10 && desk.modifiersHeld;
            desk.advance(d, 100);
            check();
        }
        EXPECT_TRUE(d.idle());
    }
}

TEST(Delivery, QueuedDeliveryWhoseWindowIsNoLongerActiveIsDropped) {
    FakeDesktop desk; // the editor ignores Ctrl+V: it never fetches
    Delivery d(desk);
    for (int i = 0; i < 10; ++i)
        d.click(u"ç");
    EXPECT_EQ(d.pending(), 9u);
    desk.active = kBrowser; // the user clicks into another window
    desk.advance(d, 500);
    EXPECT_TRUE(d.idle());
    EXPECT_THAT(desk.pastedInto, ElementsAre(kEditor));
    EXPECT_EQ(std::count(desk.traces.begin(), desk.traces.end(),
                         "dropped: its window is no longer active"),
              9);
}

TEST(Delivery, DeliveriesAimedAtTheWindowStillInFrontAreKept) {
    struct Case {
        const char* name;
        WindowHandle activeAtPress, previousAtPress, activeLater;
        std::vector<WindowHandle> pastedInto;
    };
    const Case cases[] = {
        {"hotkeys into one window", kEditor, 0, kEditor, {kEditor, kEditor}},
        {"clicks on the keypad return to where the user came from",
         kKeypad,
         kEditor,
         kKeypad,
         {kEditor, kEditor}},
        {"window unknown at the press goes where the user is", 0, 0, kBrowser, {0, kBrowser}},
        {"hotkey, then the user switched", kEditor, 0, kBrowser, {kEditor}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.active = c.activeAtPress;
        desk.previous = c.previousAtPress;
        Delivery d(desk);
        d.click(u"ç");
        d.click(u"ç");
        desk.active = c.activeLater == kKeypad ? desk.active : c.activeLater;
        desk.targetFetches();
        desk.advance(d, 10);
        EXPECT_TRUE(d.idle());
        EXPECT_EQ(desk.pastedInto, c.pastedInto);
    }
}

// Typed directly, the same road leads to keystrokes of the text and the clipboard is never
// touched: not by a copy, not by waiting for a target's fetch.
TEST(Delivery, TypedDirectlyTheClipboardStaysTheUsers) {
    struct Case {
        const char* name;
        WindowHandle active;
        WindowHandle previous;
        bool modifiersHeld;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"hotkey in another program", kEditor, 0, false, {"type \xC3\xA7"}},
        {"click on the keypad", kKeypad, kEditor, false, {"activate 7", "type \xC3\xA7"}},
        {"click without a known previous window", kKeypad, 0, false,
         concat({kAltTab, {"type \xC3\xA7"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.active = c.active;
        desk.previous = c.previous;
        desk.clipboard = u"the user's";
        desk.fetched = false; // nobody will ever fetch: typing must not wait for it
        Delivery d(desk, {}, DeliveryMethod::TypeDirectly);
        d.click(u"ç");
        EXPECT_EQ(desk.log, c.log);
        EXPECT_EQ(desk.clipboard, u"the user's");
        EXPECT_THAT(desk.typedInto, ElementsAre(kEditor));
        EXPECT_EQ(desk.traces.back(), "typed");
        EXPECT_TRUE(d.idle());
    }
}

// Typed under a held Ctrl (glyphdeck's Ctrl+1 still down), a character would be a shortcut that
// a text field does not insert; a paste needs Ctrl anyway and does not wait for it.
TEST(Delivery, TypedDirectlyWaitsForEveryModifierAndKeepsTheOrder) {
    struct Case {
        const char* name;
        bool hotkeyModifiers; // Shift, Alt or Super
        bool ctrl;
    };
    for (const Case& c : {Case{"Super", true, false}, Case{"Ctrl", false, true}}) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.modifiersHeld = c.hotkeyModifiers;
        desk.ctrlHeld = c.ctrl;
        Delivery d(desk, {}, DeliveryMethod::TypeDirectly);
        d.click(u"ç");
        d.click(u"Ş");
        EXPECT_THAT(desk.log, IsEmpty());
        desk.modifiersHeld = desk.ctrlHeld = false;
        desk.advance(d, 10);
        EXPECT_THAT(desk.log, ElementsAre("type \xC3\xA7", "type \xC5\x9E"));
        EXPECT_TRUE(d.idle());
    }
    FakeDesktop pasting; // the control: Ctrl+V goes out under the held Ctrl
    pasting.ctrlHeld = true;
    Delivery d(pasting);
    d.click(u"ç");
    EXPECT_EQ(pasting.traces.back(), "pasted");
}

// Keystrokes of typed text that the platform's pace held back may come due while the user
// presses the next hotkey: they go out once no modifier is held, looked at again every few
// milliseconds, and at the latest after the bound.
TEST(Delivery, TypedKeysHeldBackWaitForEveryModifierBounded) {
    const int bound = DeliveryTiming{}.typedKeysModifierWaitMs;
    const struct {
        const char* name;
        bool hotkeyModifiers;
        bool ctrl;
        int releasedAfterMs; // -1: held for good
        int outAfterMs;
    } cases[] = {
        {"none held", false, false, -1, 0},
        {"Ctrl let go", false, true, 30, 30},
        {"Shift let go", true, false, 55, 60},
        {"held for good", false, true, -1, bound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        Delivery d(desk, {}, DeliveryMethod::TypeDirectly);
        desk.modifiersHeld = c.hotkeyModifiers;
        desk.ctrlHeld = c.ctrl;
        desk.typedKeysHeldBack = 3;
        const std::int64_t start = desk.now;
        d.poke();
        while (desk.log.empty() && desk.now - start < 2 * bound) {
            ASSERT_FALSE(desk.wakes.empty());
            EXPECT_EQ(desk.wakes.back(), desk.now + 10) << "looked at again soon";
            desk.now = desk.wakes.back();
            if (c.releasedAfterMs >= 0 && desk.now - start >= c.releasedAfterMs)
                desk.modifiersHeld = desk.ctrlHeld = false;
            d.poke();
        }
        EXPECT_THAT(desk.log, ElementsAre("3 typed keys out"));
        EXPECT_EQ(desk.now - start, c.outAfterMs);
        EXPECT_FALSE(desk.displayHeld);
        const std::size_t wakes = desk.wakes.size();
        d.poke(); // nothing waits any more
        EXPECT_EQ(desk.wakes.size(), wakes);
    }
}

// A desktop that cannot type a character says so; nothing else happens and the queue goes on.
TEST(Delivery, TypedDirectlyWhereTheDesktopCannotTypeIsDroppedAndSaid) {
    FakeDesktop desk;
    desk.canType = false;
    desk.clipboard = u"the user's";
    Delivery d(desk, {}, DeliveryMethod::TypeDirectly);
    d.click(u"ç");
    EXPECT_THAT(desk.log, IsEmpty());
    EXPECT_EQ(desk.clipboard, u"the user's");
    EXPECT_EQ(desk.traces.back(), "dropped: this desktop cannot type these characters directly");
    EXPECT_TRUE(d.idle());
}

} // namespace
} // namespace gd::test

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "delivery.h"
#include "fake_injector.h"
#include "utf.h"

namespace gd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr WindowHandle kKeypad = 1;
constexpr WindowHandle kEditor = 7;

// A desktop in miniature: one log of everything the delivery did, in order, and switches for
// what the platform would report.
class FakeDesktop : public DeliveryPorts, public KeyInjector {
  public:
    void setStagingText(const std::u16string& text) override {
        staging = text;
        log.push_back("text " + toUtf8(text));
    }
    void selectAllStaging() override { log.push_back("select all"); }
    void copyStaging() override {
        clipboard = staging;
        fetched = false;
        log.push_back("copy");
        if (clickDuringCopy)
            active = kKeypad;
    }
    bool keypadActive() const override { return active == kKeypad; }
    bool hotkeyModifiersHeld() const override { return modifiersHeld; }
    WindowHandle previousWindow() const override { return previous; }
    WindowHandle activeWindow() const override { return active; }
    void activateWindow(WindowHandle w) override {
        log.push_back("activate " + std::to_string(w));
        if (windowManagerObeys)
            active = w;
    }
    bool clipboardFetched() const override { return fetched; }
    KeyInjector& injector() override { return *this; }
    std::int64_t nowMs() const override { return now; }
    void wakeAt(std::int64_t deadline) override { wakes.push_back(deadline); }

    std::uint32_t MapVirtualKey(VirtualKey code) override { return FakeInjector::scanFor(code); }
    void KeyEvent(std::uint8_t vk, std::uint8_t, std::uint32_t flags) override {
        const char* names[256] = {};
        names[VK_TAB] = "Tab", names[VK_MENU] = "Alt", names[VK_CONTROL] = "Ctrl",
        names[VK_V] = "V";
        log.push_back(std::string(names[vk]) + ((flags & KEYEVENTF_KEYUP) ? " up" : " down"));
        // The system switches windows when Alt+Tab completes.
        if (vk == VK_MENU && (flags & KEYEVENTF_KEYUP) && altTabSwitches)
            active = kEditor;
        if (vk == VK_V && (flags & KEYEVENTF_KEYUP))
            pastedInto.push_back(active);
    }

    // The target fetches what we copied, as a real one does after its Ctrl+V.
    void targetFetches() { fetched = true; }
    void advance(Delivery& d, std::int64_t ms) {
        now += ms;
        d.poke();
    }

    std::vector<std::string> log;
    std::vector<std::int64_t> wakes;
    std::vector<WindowHandle> pastedInto;
    std::u16string staging, clipboard;
    WindowHandle active = kEditor;
    WindowHandle previous = 0;
    bool modifiersHeld = false;
    bool fetched = true;
    bool clickDuringCopy = false;
    bool altTabSwitches = true;
    bool windowManagerObeys = true;
    std::int64_t now = 1000;
};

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

} // namespace
} // namespace gd::test

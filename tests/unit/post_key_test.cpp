/*
 * Checks the key events PostKeyEx32 sends for a key with modifiers, using a FakeInjector that
 * records events and scan-code lookups. A table of cases runs through one parameterized test that
 * compares the whole recorded sequence, so order, count and flags must match. Two further tests
 * cover a key code wider than a byte and the event count over the 256 values of a shift byte.
 */
#include <gtest/gtest.h>

#include "fake_injector.h"
#include "post_key.h"

namespace gd::test {
namespace {

struct PostKeyCase {
    const char* name;
    VirtualKey key;
    ShiftState shift;
    bool extended;
    std::vector<KeyEventRecord> expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case name on failure
    // instead of the object's raw bytes.
    friend void PrintTo(const PostKeyCase& c, std::ostream* os) { *os << c.name; }
};

class PostKeyEx32Test : public ::testing::TestWithParam<PostKeyCase> {};

TEST_P(PostKeyEx32Test, InsertsTheEventsInOrder) {
    const auto& c = GetParam();
    FakeInjector injector;
    PostKeyEx32(injector, c.key, c.shift, c.extended);
    EXPECT_EQ(injector.events, c.expected);
}

constexpr std::uint8_t kA = 0x41;

INSTANTIATE_TEST_SUITE_P(
    Cases, PostKeyEx32Test,
    ::testing::Values(
        PostKeyCase{"NoModifiers", kA, 0, false, {down(kA), up(kA)}},
        PostKeyCase{
            "AltTab", VK_TAB, ssAlt, false, {down(VK_MENU), down(VK_TAB), up(VK_TAB), up(VK_MENU)}},
        PostKeyCase{
            "CtrlV", VK_V, ssCtrl, false, {down(VK_CONTROL), down(VK_V), up(VK_V), up(VK_CONTROL)}},
        PostKeyCase{"AllThreeInTableOrder",
                    kA,
                    ssShift | ssAlt | ssCtrl,
                    false,
                    {down(VK_CONTROL), down(VK_SHIFT), down(VK_MENU), down(kA), up(kA), up(VK_MENU),
                     up(VK_SHIFT), up(VK_CONTROL)}},
        PostKeyCase{"ExtendedOnlyOnTheKey",
                    kA,
                    ssCtrl,
                    true,
                    {down(VK_CONTROL), down(kA, KEYEVENTF_EXTENDEDKEY),
                     up(kA, KEYEVENTF_EXTENDEDKEY), up(VK_CONTROL)}},
        PostKeyCase{"HighBitsIgnored",
                    kA,
                    0xF8 | ssShift,
                    false,
                    {down(VK_SHIFT), down(kA), up(kA), up(VK_SHIFT)}},
        PostKeyCase{"OnlyHighBits", kA, 0xF8, false, {down(kA), up(kA)}}),
    [](const auto& info) { return info.param.name; });

TEST(PostKeyEx32, CodeAbove255SendsLowByteButLooksUpTheWholeCode) {
    FakeInjector injector;
    PostKeyEx32(injector, 0x1241, 0, false);
    const auto scan = static_cast<std::uint8_t>(FakeInjector::scanFor(0x1241));
    EXPECT_EQ(injector.events, (std::vector<KeyEventRecord>{{0x41, scan, 0}, {0x41, scan, 2}}));
    // One lookup for the press and one for the release, both with the untruncated code, although
    // the key byte sent is 0x1241 & 0xFF = 0x41.
    EXPECT_EQ(injector.lookups, (std::vector<VirtualKey>{0x1241, 0x1241}));
}

TEST(PostKeyEx32, EventCountIsTwoPlusTwicePerModifier) {
    for (unsigned shift = 0; shift < 256; ++shift) {
        FakeInjector injector;
        PostKeyEx32(injector, kA, static_cast<ShiftState>(shift), false);
        // Only the low three bits count: shift 5 has two of them set, giving 2 + 2 * 2 = 6 events,
        // while 0xF8 has none and gives 2.
        const auto m = std::popcount(shift & 7u);
        EXPECT_EQ(injector.events.size(), 2u + 2u * m) << "shift " << shift;
    }
}

} // namespace
} // namespace gd::test

/*
 * Replays sequences of copies, fetches and pastes into a BridgedClipboard, then asks whether the
 * last copy was taken in and whether the last paste has fetched its text. Each case lists its
 * steps in order, and one parameterized test turns them into calls of copied(), fetched() and
 * pasteQueued(). In these cases a fetch counts for a paste only if it follows both the paste and
 * the fetch that took in the copy, and doesn't name another copy's time. No clock runs: the times
 * are plain numbers in the steps.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "bridged_clipboard.h"

namespace gd::x11::test {
namespace {

// A fetch at 100 counts as the paste's from 150 on, and not yet at 149.
constexpr int kSettleMs = 50;
constexpr std::uint32_t kFirst = 31542249, kSecond = 31542731; // owner times, as mutter names them

// Copies and pastes carry no time, as their calls take none; their place in the list is all that
// orders them.
struct Step {
    enum Kind { Copy, Fetch, Paste } kind;
    std::uint32_t copyTime = 0; // Fetch: the time the request names
    std::int64_t atMs = 0;
};

Step copy() {
    return {Step::Copy};
}
Step fetch(std::uint32_t copyTime, std::int64_t atMs = 0) {
    return {Step::Fetch, copyTime, atMs};
}
Step paste() {
    return {Step::Paste};
}

// Most cases that expect no fetched paste ask at 1000, long after 100 + 50, so the answer can't be
// due to the settle time. In the case of the wrapped clock, 0x10 must count as newer than
// 0xFFFFFFF0, although it is the smaller number.
struct Case {
    std::string name;
    std::vector<Step> steps;
    bool takenIn;
    std::int64_t askedAtMs;
    bool pasteFetched;
};

// Sequences as traced between glyphdeck and headless mutter 43 (the bridge's TARGETS requests
// left out: they are not fetches of the text).
const Case kCases[] = {
    {"bridge copies the text, then the paste fetches it",
     {copy(), fetch(kFirst), paste(), fetch(kFirst, 100)},
     true,
     100 + kSettleMs,
     true},
    {"the window has not had time to read the paste's text yet",
     {copy(), fetch(kFirst), paste(), fetch(kFirst, 100)},
     true,
     100 + kSettleMs - 1,
     false},
    {"the bridge's own fetch is not the paste's",
     {copy(), fetch(kFirst, 100), paste()},
     true,
     1000,
     false},
    {"a second fetch before the paste was sent is not the paste's",
     {copy(), fetch(kFirst), fetch(kFirst, 100), paste()},
     true,
     1000,
     false},
    {"a paste sent before the bridge took in the copy: its fetch is the second",
     {copy(), paste(), fetch(kFirst, 100)},
     true,
     1000,
     false},
    {"a paste sent before the bridge took in the copy, then fetched",
     {copy(), paste(), fetch(kFirst), fetch(kFirst, 100)},
     true,
     100 + kSettleMs,
     true},
    {"nothing fetched after a copy", {copy(), paste()}, false, 1000, false},
    // The paste's fetch of the first text came after its wait timed out and the second text was
    // copied: it takes in nothing of the second copy, nor is it the second paste's fetch.
    {"a late fetch of the copy before is not the bridge taking in the new one",
     {copy(), fetch(kFirst), paste(), copy(), fetch(kFirst)},
     false,
     1000,
     false},
    {"a late fetch of the copy before is not the new paste's",
     {copy(), fetch(kFirst), paste(), copy(), fetch(kSecond), paste(), fetch(kFirst, 100)},
     true,
     1000,
     false},
    {"the new copy's own time counts after a late fetch of the one before",
     {copy(), fetch(kFirst), paste(), copy(), fetch(kFirst), fetch(kSecond), paste(),
      fetch(kSecond, 100)},
     true,
     100 + kSettleMs,
     true},
    {"the first time named after a copy is the copy's: a later different one is older",
     {copy(), fetch(kSecond), paste(), fetch(kFirst, 100)},
     true,
     1000,
     false},
    {"a bridge that names no time: every fetch is the last copy's",
     {copy(), fetch(0), paste(), copy(), fetch(0), paste(), fetch(0, 100)},
     true,
     100 + kSettleMs,
     true},
    {"the server's clock wrapped between two copies",
     {copy(), fetch(0xFFFFFFF0u), paste(), copy(), fetch(0x10), paste(), fetch(0x10, 100)},
     true,
     100 + kSettleMs,
     true},
};

// GoogleTest finds this through the type's namespace and prints the name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class BridgedClipboardCase : public ::testing::TestWithParam<Case> {};

// Both questions are asked once, after the last step.
TEST_P(BridgedClipboardCase, CountsAFetchOnlyForItsCopy) {
    const Case& c = GetParam();
    BridgedClipboard bridge(kSettleMs);
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Copy:
            bridge.copied();
            break;
        case Step::Fetch:
            bridge.fetched(step.copyTime, step.atMs);
            break;
        case Step::Paste:
            bridge.pasteQueued();
            break;
        }
    }
    EXPECT_EQ(bridge.takenIn(), c.takenIn);
    EXPECT_EQ(bridge.pasteFetched(c.askedAtMs), c.pasteFetched);
}

INSTANTIATE_TEST_SUITE_P(Traced, BridgedClipboardCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must stay unique after the change: "nothing fetched after
                             // a copy" becomes "nothing_fetched_after_a_copy". The cast is needed
                             // because isalnum() is undefined for negative values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// With no copy made there is nothing to wait for, so the answer starts as true; copied() turns it
// false until a fetch arrives.
TEST(BridgedClipboard, TakenInBeforeAnyCopy) {
    EXPECT_TRUE(BridgedClipboard(kSettleMs).takenIn());
}

} // namespace
} // namespace gd::x11::test

#include <gtest/gtest.h>

#include <string_view>

#include "foreign_grabs.h"

namespace gd::test {
namespace {

// Each event: 'B' a grab began, 'E' a grab ended, 'P' our hotkey pressed; one millisecond apart
// unless a pause ('-': one second) comes between. What the last press is told.
bool lastPress(std::string_view events) {
    ForeignGrabs grabs;
    std::int64_t now = 0;
    bool afterAnother = false;
    for (char event : events) {
        now += event == '-' ? 1000 : 1;
        if (event == 'B')
            grabs.grabBegan(now);
        else if (event == 'E')
            grabs.grabEnded();
        else if (event == 'P')
            afterAnother = grabs.ourPress(now);
    }
    return afterAnother;
}

TEST(ForeignGrabs, OnlyAnotherProgramsRecentGrabBeforeOurPressCounts) {
    const struct {
        const char* name;
        std::string_view events;
        bool afterAnother;
    } cases[] = {
        {"our own grab", "BP", false},
        {"our grab on the focused window, told by no event", "P", false},
        {"our grab let go after our press", "BPEBP", false},
        {"another keypad's press and release before ours", "BEBP", true},
        {"another keypad's grab still held when ours begins", "BBP", true},
        {"another grab that began before our previous press", "BEBPBP", false},
        {"another program's grab a while ago", "BE--BP", false},
        {"another keypad's grab, ours told by no event", "BEP", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastPress(c.events), c.afterAnother) << c.name;
}

} // namespace
} // namespace gd::test

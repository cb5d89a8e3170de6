/*
 * Feeds withTimingOverrides a small map in place of the real environment, so results don't depend
 * on the machine. Only the clipboard timeout varies from case to case; the other variables stay
 * fixed, which shows that a rejected value leaves its neighbours' overrides intact.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "timing_overrides.h"

namespace gd::test {
namespace {

DeliveryTiming withClipboardTimeout(const char* value) {
    std::map<std::string, const char*> environment{{"GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS", value},
                                                   {"GLYPHDECK_ALT_TAB_PACE_MS", "7"},
                                                   {"GLYPHDECK_EARLIER_PRESS_TIMEOUT_MS", "0"},
                                                   {"GLYPHDECK_KEYBOARD_GRAB_TIMEOUT_MS", "40"},
                                                   {"GLYPHDECK_TYPED_KEYS_MODIFIER_WAIT_MS", "30"}};
    // Null means unset, whether the name is missing from the map or a case stores nullptr.
    return withTimingOverrides({}, [&](const char* name) {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second;
    });
}

TEST(TimingOverrides, OnlyWholeMillisecondsInRangeCount) {
    // 500 is the default kept when a value is rejected: 10001 falls back to it rather than being
    // clamped to 10000.
    const std::pair<const char*, int> cases[] = {
        {"250", 250}, {"0", 0},      {"10000", 10000}, {"10001", 500},
        {"-1", 500},  {"12ms", 500}, {"", 500},        {nullptr, 500},
    };
    for (const auto& [value, expected] : cases) {
        const DeliveryTiming timing = withClipboardTimeout(value);
        EXPECT_EQ(timing.clipboardFetchTimeoutMs, expected) << (value ? value : "unset");
        EXPECT_EQ(timing.altTabPaceMs, 7);
        EXPECT_EQ(timing.earlierPressTimeoutMs, 0);
        EXPECT_EQ(timing.keyboardGrabTimeoutMs, 40);
        EXPECT_EQ(timing.typedKeysModifierWaitMs, 30);
        // The map has no variable for this one.
        EXPECT_EQ(timing.modifierReleaseTimeoutMs, DeliveryTiming{}.modifierReleaseTimeoutMs);
    }
}

} // namespace
} // namespace gd::test

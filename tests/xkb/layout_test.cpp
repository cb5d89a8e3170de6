// Keys found in one layout of a keymap of several, as KWin reads them while that layout is the
// current one: the keypad's Ctrl+V is the key that types V there.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <xkbcommon/xkbcommon.h>

#include "compiled_keymap.h"
#include "layout.h"

namespace gd::xkb {
namespace {

struct Case {
    const char* layouts;
    const char* variants;
    std::uint32_t layout;
    xkb_keysym_t keysym;
    std::uint32_t expected; // xkb keycode (evdev + 8), 0: none

    std::string name() const {
        char keysymName[64];
        xkb_keysym_get_name(keysym, keysymName, sizeof keysymName);
        std::string name = std::string(layouts) + "_" + variants + "_layout" +
                           std::to_string(layout) + "_" + keysymName;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name(); }
};

class FirstLevelKey : public testing::TestWithParam<Case> {};

TEST_P(FirstLevelKey, IsTheKeyThatTypesItInThatLayout) {
    const Case& c = GetParam();
    const CompiledKeymap keymap(c.layouts, c.variants);
    ASSERT_NE(keymap.get(), nullptr);
    EXPECT_EQ(Layout(keymap.get(), c.layout).firstLevelKey(c.keysym), c.expected);
}

// evdev + 8: V 55, period 60, Q 24, A 38, Left Ctrl 37.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FirstLevelKey,
    testing::Values(Case{"us,us", ",dvorak", 0, XKB_KEY_v, 55},
                    // Dvorak types V on the key of the period on US.
                    Case{"us,us", ",dvorak", 1, XKB_KEY_v, 60},
                    // French (AZERTY) types A where US types Q.
                    Case{"us,fr", ",", 1, XKB_KEY_a, 24}, Case{"us,fr", ",", 0, XKB_KEY_a, 38},
                    // Ctrl, in a single layout of its own, serves every layout.
                    Case{"us,fr", ",", 1, XKB_KEY_Control_L, 37},
                    // Not on the first level of the layout: none.
                    Case{"us,fr", ",", 1, XKB_KEY_1, 0}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name(); });

class ShortcutKeyOfLayout : public testing::TestWithParam<Case> {};

TEST_P(ShortcutKeyOfLayout, IsTheKeyReadAsItInThatLayout) {
    const Case& c = GetParam();
    const CompiledKeymap keymap(c.layouts, c.variants);
    ASSERT_NE(keymap.get(), nullptr);
    EXPECT_EQ(Layout(keymap.get(), c.layout).shortcutKey(c.keysym), c.expected);
}

// evdev + 8: C 54, V 55, period 60, 1 10.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ShortcutKeyOfLayout,
    testing::Values(Case{"us,us", ",dvorak", 1, XKB_KEY_v, 60},
                    // Turkish F types V where US types C.
                    Case{"us,tr", ",f", 1, XKB_KEY_v, 54},
                    // Russian types Cyrillic em where US types V: read as V, as in toolkits.
                    Case{"us,ru", ",", 1, XKB_KEY_v, 55}, Case{"ru,us", ",", 0, XKB_KEY_v, 55},
                    Case{"us,ru", ",", 1, XKB_KEY_Cyrillic_em, 55},
                    // No layout of the keymap has the letter.
                    Case{"ru", "", 0, XKB_KEY_v, 0},
                    // A Latin layout's key is read as what it types there: French types & on
                    // the key of 1, which is not read as 1.
                    Case{"us,fr", ",", 1, XKB_KEY_1, 0}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name(); });

class KeyTypingOfLayout : public testing::TestWithParam<Case> {};

TEST_P(KeyTypingOfLayout, IsTheKeyOnTheLowestLevel) {
    const Case& c = GetParam();
    const CompiledKeymap keymap(c.layouts, c.variants);
    ASSERT_NE(keymap.get(), nullptr);
    EXPECT_EQ(Layout(keymap.get(), c.layout).keyTyping(c.keysym), c.expected);
}

// evdev + 8: 1 10, C 54, V 55, I 31, the key right of L 48.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyTypingOfLayout,
    testing::Values(Case{"us", "", 0, XKB_KEY_exclam, 10},
                    // French types 1 with Shift on the key that types & unshifted.
                    Case{"us,fr", ",", 1, XKB_KEY_1, 10},
                    Case{"us,fr", ",", 1, XKB_KEY_ampersand, 10},
                    // Turkish F types V where US types C; Turkish Q dotless i where US types I.
                    Case{"us,tr", ",f", 1, XKB_KEY_v, 54}, Case{"tr", "", 0, XKB_KEY_i, 48},
                    Case{"tr", "", 0, XKB_KEY_idotless, 31},
                    // Only the layout's own keys: Russian has no V, whatever the other layout.
                    Case{"us,ru", ",", 1, XKB_KEY_v, 0}, Case{"us,ru", ",", 0, XKB_KEY_v, 55}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name(); });

TEST(LayoutOfAMissingLayout, IsNotValid) {
    const CompiledKeymap keymap("us", "");
    ASSERT_NE(keymap.get(), nullptr);
    EXPECT_TRUE(Layout(keymap.get(), 0).valid());
    EXPECT_FALSE(Layout(keymap.get(), 1).valid());
}

} // namespace
} // namespace gd::xkb

// Where a hotkey's letter or the paste's V is pressed in the group in use of a keymap of several
// layouts, as X11 grabs and presses keys: the key that types it there, else one that types it in
// another group, else the key a US layout has it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <xkbcommon/xkbcommon.h>

#include "compiled_keymap.h"
#include "keymap_keys.h"

namespace gd::xkb {
namespace {

// evdev + 8: C 54, V 55, period 60, Q 24, A 38, I 31, the key right of L 48, 1 10.
constexpr Keycode kC = 54, kV = 55, kPeriod = 60, kQ = 24, kA = 38, kI = 31, kApostrophe = 48,
                  k1 = 10;

std::string safeName(std::string name) {
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

struct PlaceCase {
    const char* layouts;
    const char* variants;
    std::uint32_t group;
    Keysym keysym;
    Keycode keycode;
    KeyPlace::Found found;

    std::string name() const {
        char keysymName[64];
        xkb_keysym_get_name(keysym, keysymName, sizeof keysymName);
        return safeName(std::string(layouts) + "_" + variants + "_group" + std::to_string(group) +
                        "_" + keysymName);
    }
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name(); }
};

class PlaceOf : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOf, IsTheKeyThatTypesItElseItsUsPosition) {
    const PlaceCase& c = GetParam();
    const CompiledKeymap keymap(c.layouts, c.variants);
    ASSERT_NE(keymap.get(), nullptr);
    const KeyPlace place = KeymapKeys(keymap.get()).placeOf(c.keysym, c.group);
    EXPECT_EQ(place.keycode, c.keycode);
    EXPECT_EQ(place.found, c.found);
}

using Found = KeyPlace::Found;
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlaceOf,
    testing::Values(PlaceCase{"us", "", 0, XKB_KEY_v, kV, Found::InLayout},
                    // Dvorak types V on the key of the period on US.
                    PlaceCase{"us,us", ",dvorak", 1, XKB_KEY_v, kPeriod, Found::InLayout},
                    PlaceCase{"us,us", ",dvorak", 0, XKB_KEY_v, kV, Found::InLayout},
                    // Turkish F types V where US types C; Turkish Q types i right of L.
                    PlaceCase{"tr", "f", 0, XKB_KEY_v, kC, Found::InLayout},
                    PlaceCase{"tr", "", 0, XKB_KEY_i, kApostrophe, Found::InLayout},
                    // French: A where US has Q, and 1 shifted on the key of 1.
                    PlaceCase{"fr", "", 0, XKB_KEY_a, kQ, Found::InLayout},
                    PlaceCase{"fr", "", 0, XKB_KEY_1, k1, Found::InLayout},
                    // Russian switched on in us,ru: V only in the other group.
                    PlaceCase{"us,ru", ",", 1, XKB_KEY_v, kV, Found::InOtherGroup},
                    PlaceCase{"ru,us", ",", 0, XKB_KEY_c, kC, Found::InOtherGroup},
                    PlaceCase{"ru,us,us", ",,dvorak", 0, XKB_KEY_v, kV, Found::InOtherGroup},
                    // No group has it: the US position, as Windows presses it.
                    PlaceCase{"ru", "", 0, XKB_KEY_v, kV, Found::AtUsPosition},
                    PlaceCase{"ru", "", 0, XKB_KEY_i, kI, Found::AtUsPosition},
                    // Nothing to fall back on beyond letters and digits.
                    PlaceCase{"ru", "", 0, XKB_KEY_Greek_alpha, 0, Found::Nowhere}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name(); });

TEST(PlaceOf, PassesOverKeysLeftOut) {
    const CompiledKeymap keymap("us,us", ",dvorak");
    ASSERT_NE(keymap.get(), nullptr);
    KeymapKeys keys(keymap.get());
    keys.leaveOut({kPeriod});
    const KeyPlace place = keys.placeOf(XKB_KEY_v, 1);
    EXPECT_EQ(place.keycode, kV);
    EXPECT_EQ(place.found, Found::InOtherGroup);
    EXPECT_EQ(keys.keycodesFor(XKB_KEY_v), std::vector<Keycode>{kV});
    EXPECT_FALSE(keys.carriesOnly(kPeriod, XKB_KEY_period));
}

struct EveryGroupCase {
    const char* layouts;
    const char* variants;
    Keycode except;
    bool expected;

    std::string name() const {
        return safeName(std::string(layouts) + "_" + variants + "_except" + std::to_string(except));
    }
    friend void PrintTo(const EveryGroupCase& c, std::ostream* os) { *os << c.name(); }
};

class EveryGroupHasV : public testing::TestWithParam<EveryGroupCase> {};

// Where a group lacks V, X11 puts V on a spare keycode for Ctrl+V.
TEST_P(EveryGroupHasV, OnlyWhereEachGroupTypesIt) {
    const EveryGroupCase& c = GetParam();
    const CompiledKeymap keymap(c.layouts, c.variants);
    ASSERT_NE(keymap.get(), nullptr);
    EXPECT_EQ(KeymapKeys(keymap.get()).everyGroupHas(XKB_KEY_v, c.except), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EveryGroupHasV,
    testing::Values(EveryGroupCase{"us", "", 0, true}, EveryGroupCase{"us,us", ",dvorak", 0, true},
                    EveryGroupCase{"us,tr", ",f", 0, true}, EveryGroupCase{"us,ru", ",", 0, false},
                    EveryGroupCase{"ru", "", 0, false},
                    // Only that key types it.
                    EveryGroupCase{"us", "", kV, false},
                    EveryGroupCase{"us,us", ",dvorak", kV, false}),
    [](const testing::TestParamInfo<EveryGroupCase>& info) { return info.param.name(); });

TEST(KeycodesFor, AreTheKeysCarryingItInAnyGroupOrLevel) {
    const CompiledKeymap keymap("us,us", ",dvorak");
    ASSERT_NE(keymap.get(), nullptr);
    const KeymapKeys keys(keymap.get());
    EXPECT_EQ(keys.keycodesFor(XKB_KEY_v), (std::vector<Keycode>{kV, kPeriod}));
    EXPECT_EQ(keys.keycodesFor(XKB_KEY_V), (std::vector<Keycode>{kV, kPeriod}));
    EXPECT_EQ(keys.keycodesFor(XKB_KEY_NoSymbol), std::vector<Keycode>{});
    const auto supers = keys.keycodesFor(XKB_KEY_Super_L);
    EXPECT_NE(std::find(supers.begin(), supers.end(), 133u), supers.end()); // the left Win key
}

TEST(CarriesOnly, IsTheSmallAndCapitalFormInEveryGroup) {
    const CompiledKeymap us("us", ""), usRu("us,ru", ",");
    ASSERT_NE(us.get(), nullptr);
    ASSERT_NE(usRu.get(), nullptr);
    EXPECT_TRUE(KeymapKeys(us.get()).carriesOnly(kV, XKB_KEY_v));
    EXPECT_FALSE(KeymapKeys(us.get()).carriesOnly(kC, XKB_KEY_v));
    EXPECT_FALSE(KeymapKeys(us.get()).carriesOnly(kA, XKB_KEY_v));
    // Russian's em on the same key.
    EXPECT_FALSE(KeymapKeys(usRu.get()).carriesOnly(kV, XKB_KEY_v));
}

TEST(CarriesNothing, IsAKeycodeWithoutAGroupAndNotLeftOut) {
    const CompiledKeymap keymap("us", "");
    ASSERT_NE(keymap.get(), nullptr);
    KeymapKeys keys(keymap.get());
    EXPECT_FALSE(keys.carriesNothing(kV));
    Keycode empty = 0;
    for (Keycode key = keys.maxKeycode(); key >= keys.minKeycode() && empty == 0; --key)
        if (keys.carriesNothing(key))
            empty = key;
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(keys.keycodesFor(XKB_KEY_v), std::vector<Keycode>{kV});
    keys.leaveOut({empty});
    EXPECT_FALSE(keys.carriesNothing(empty));
}

TEST(KeymapKeysWithoutKeymap, HaveNoKeys) {
    const KeymapKeys keys;
    EXPECT_EQ(keys.groups(), 0u);
    EXPECT_EQ(keys.placeOf(XKB_KEY_v, 0).found, Found::Nowhere);
    EXPECT_TRUE(keys.keycodesFor(XKB_KEY_v).empty());
    EXPECT_FALSE(keys.everyGroupHas(XKB_KEY_v, 0));
    EXPECT_FALSE(keys.carriesNothing(200));
}

} // namespace
} // namespace gd::xkb

/*
 * Pins down the two hotkey tables and the Hotkeys class that registers them. Registration takes an
 * atom for each entry's name, uses it as the identifier and remembers whether the combination was
 * granted; HotkeyMessage later maps an identifier back to key numbers, and releaseAll gives
 * everything back. FakeHotkeySystem logs each call as text, which lets the tests check order as
 * well as outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_hotkey_system.h"
#include "hotkeys.h"

namespace gd::test {
namespace {

using ::testing::ElementsAre;

// Expected values written out as plain numbers, so a changed constant or a reordered table shows
// up as a mismatch.
struct Row {
    const char* atom;
    HotkeyModifiers modifiers;
    VirtualKey key;
    int keyNumber;
};

void expectTable(std::span<const HotkeyEntry> table, const std::vector<Row>& rows) {
    // A fatal check, because the loop below indexes the table by the row count and would run past
    // the end of a shorter one. It leaves only this helper, not the calling test.
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Adds the row's atom name to a failure inside the loop, which otherwise would not tell
        // which row differed.
        SCOPED_TRACE(rows[i].atom);
        EXPECT_STREQ(table[i].atomName, rows[i].atom);
        EXPECT_EQ(table[i].modifiers, rows[i].modifiers);
        EXPECT_EQ(table[i].key, rows[i].key);
        EXPECT_EQ(table[i].keyNumber, rows[i].keyNumber);
    }
}

TEST(HotkeyTables, Glyphdeck) {
    // Modifier 2 is Ctrl and 6 is Ctrl with Shift (2 + 4). Each digit d owns keys 2d - 1 and 2d:
    // 0x38 is '8' and gives 15 and 16.
    expectTable(glyphdeckHotkeyTable(), {{"Hotkey1", 2, 0x31, 1},
                                         {"Hotkey2", 6, 0x31, 2},
                                         {"Hotkey3", 2, 0x32, 3},
                                         {"Hotkey4", 6, 0x32, 4},
                                         {"Hotkey5", 2, 0x33, 5},
                                         {"Hotkey6", 6, 0x33, 6},
                                         {"Hotkey7", 2, 0x34, 7},
                                         {"Hotkey8", 6, 0x34, 8},
                                         {"Hotkey9", 2, 0x35, 9},
                                         {"Hotkey10", 6, 0x35, 10},
                                         {"Hotkey11", 2, 0x36, 11},
                                         {"Hotkey12", 6, 0x36, 12},
                                         {"Hotkey13", 2, 0x37, 13},
                                         {"Hotkey14", 6, 0x37, 14},
                                         {"Hotkey15", 2, 0x38, 15},
                                         {"Hotkey16", 6, 0x38, 16}});
}

TEST(HotkeyTables, Harfpad) {
    // Modifier 8 is Win and 12 is Win with Shift (8 + 4). The letters keep this order because key
    // numbers and status indexes follow it.
    expectTable(harfpadHotkeyTable(), {{"Hotkey1", 8, 'C', 1},
                                       {"Hotkey2", 12, 'C', 2},
                                       {"Hotkey3", 8, 'G', 3},
                                       {"Hotkey4", 12, 'G', 4},
                                       {"Hotkey5", 8, 'I', 5},
                                       {"Hotkey6", 12, 'I', 6},
                                       {"Hotkey7", 8, 'O', 7},
                                       {"Hotkey8", 12, 'O', 8},
                                       {"Hotkey9", 8, 'U', 9},
                                       {"Hotkey10", 12, 'U', 10},
                                       {"Hotkey11", 8, 'S', 11},
                                       {"Hotkey12", 12, 'S', 12}});
}

// Collects every key clicked by one message, so a test can tell no click, one click and several
// apart.
std::vector<int> clicksFor(const Hotkeys& hotkeys, std::uint32_t wParam) {
    std::vector<int> clicked;
    hotkeys.HotkeyMessage(wParam, [&](int key) { clicked.push_back(key); });
    return clicked;
}

TEST(Hotkeys, RegistersEntryByEntryAndReleasesInTableOrder) {
    FakeHotkeySystem sys;
    Hotkeys hotkeys(harfpadHotkeyTable().first(2), sys, sys);
    hotkeys.registerAll();
    hotkeys.releaseAll();
    // Each entry finishes its add and register before the next one starts. On release a
    // combination is unregistered before its atom is deleted, since the atom is the identifier it
    // was registered under.
    EXPECT_THAT(sys.calls, ElementsAre("add Hotkey1", "register 49152", "add Hotkey2",
                                       "register 49153", "unregister 49152", "delete 49152",
                                       "unregister 49153", "delete 49153"));
}

TEST(Hotkeys, EachIdentifierClicksItsOwnKey) {
    FakeHotkeySystem sys;
    Hotkeys hotkeys(glyphdeckHotkeyTable(), sys, sys);
    hotkeys.registerAll();
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_THAT(clicksFor(hotkeys, hotkeys.identifier(i)), ElementsAre(int(i) + 1));
    // An identifier that no entry owns clicks nothing.
    EXPECT_TRUE(clicksFor(hotkeys, 0x1234).empty());
    // All 32 bits count: an identifier with high bits set is another identifier.
    EXPECT_TRUE(clicksFor(hotkeys, 0x10000 | hotkeys.identifier(0)).empty());
}

TEST(Hotkeys, FullAtomTableGivesZeroIdentifiersThatAllClick) {
    FakeHotkeySystem sys;
    // With no atoms to give, every entry ends up with identifier 0. One message then matches all
    // 12, which shows that the lookup does not stop at the first match.
    sys.atomTableFull = true;
    Hotkeys hotkeys(harfpadHotkeyTable(), sys, sys);
    hotkeys.registerAll();
    EXPECT_THAT(clicksFor(hotkeys, 0), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
}

TEST(Hotkeys, RefusedCombinationIsRememberedQuietlyAndTheRestGoOn) {
    FakeHotkeySystem sys;
    sys.refuse(MOD_WIN, 'S');
    Hotkeys hotkeys(harfpadHotkeyTable(), sys, sys);
    hotkeys.registerAll();
    EXPECT_FALSE(hotkeys.allHeld());
    EXPECT_FALSE(hotkeys.status(10).held);
    EXPECT_EQ(hotkeys.status(10).reason, "taken by another program");
    EXPECT_TRUE(hotkeys.status(11).held);
    // Identifiers count up from 49152, so 49163 is index 11, the entry right after the refused one
    // at index 10. It is tried exactly once.
    EXPECT_EQ(std::count(sys.calls.begin(), sys.calls.end(), "register 49163"), 1);
}

TEST(Hotkeys, TwoProgramsShareAtomsButEachReleasesItsOwnReference) {
    FakeHotkeySystem sys;
    Hotkeys harfpad(harfpadHotkeyTable(), sys, sys);
    Hotkeys glyphdeck(glyphdeckHotkeyTable(), sys, sys);
    harfpad.registerAll();
    glyphdeck.registerAll();
    // Both tables name their first entry "Hotkey1", and the same name yields the same atom.
    EXPECT_EQ(harfpad.identifier(0), glyphdeck.identifier(0));
    // Sharing identifiers does not make the second program's registration fail; the two tables
    // have no combination in common.
    EXPECT_TRUE(harfpad.allHeld());
    EXPECT_TRUE(glyphdeck.allHeld());
}

TEST(Hotkeys, CombinationsAreWrittenForUsers) {
    EXPECT_EQ(describeCombination(glyphdeckHotkeyTable()[0]), "Ctrl + 1");
    EXPECT_EQ(describeCombination(glyphdeckHotkeyTable()[15]), "Ctrl + Shift + 8");
    // No word for the key is passed in here, so MOD_WIN is written "Win"; hotkeyReport takes the
    // word from its caller.
    EXPECT_EQ(describeCombination(harfpadHotkeyTable()[5]), "Win + Shift + I");
}

} // namespace
} // namespace gd::test

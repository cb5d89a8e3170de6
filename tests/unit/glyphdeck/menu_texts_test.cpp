/*
 * Pins down the texts behind the menu: help, about and the list of hot keys. The first two are
 * compared whole. The list is built from the key texts, one line for each key that has one, and
 * the combination depends on the key's number and not on its place in the list. Given a Hotkeys
 * object as well, the list also marks combinations that could not be registered.
 */
#include "menu_texts.h"

#include <gtest/gtest.h>

#include "fake_hotkey_system.h"

namespace gd::glyphdeck {
namespace {

TEST(MenuTexts, HelpTextByteForByte) {
    // Lines end in a lone CR, and spaces at line ends and the spelling are part of the comparison,
    // so a change to helpText has to be made here too.
    const std::string expected =
        "Welcome to Glyphdeck Assistant (GDA) 1.0\r"
        "__________________________________________________________________________________\r\r"
        "This tiny program is meant to help you type non-standard International Characters with "
        "ease\r"
        "1 - Prepare a UTF-8 Encoded Text file with your character set (Turkish comes with "
        "package)\r"
        "    To do that open a text document with notepad and type your characters one line at a "
        "time\r"
        "    Then click File > Save As. Then Specify the file name. Under Encoding at the bottom "
        "of the  \r"
        "    file Save Dialog specify UTF-8.\r\r"
        "2 - This will be your language file. If you place it where the program is located with "
        "the name default.txt\r"
        "    It will become your default char-set and the program will open with this set "
        "everytime.\r\r"
        "3 - To use open your Favorite text editor, or program. \r"
        "    Where needed click the appropriate buttons on GDA main window\r"
        "    This will copy and switch back to the application you were on and paste the charater "
        "clicked\r\r"
        "4 - You can alternatively use the pre-defined hot keys instead. Locate those under "
        "Options > List hot keys\r\r"
        "5 - You can hide the program in the tray bar by right clicking on the tray bar icon. Left "
        "Click will restore\r\r"
        "Additional Notes : When creating the UTF-8 Encoded txt file, Follow these simple "
        "guidelines for ease\r"
        "1 - Make sure they are alphabetical | 2 - Alternate lowercase and uppercase. That is how "
        "the shortcuts are planned\r\r\r";
    EXPECT_EQ(helpText(), expected);
    EXPECT_EQ(helpText().find('\n'), std::string::npos);
    // Checks the literal above, not helpText: the first line has 40 characters and a CR, so the
    // rule starts at offset 41.
    EXPECT_EQ(std::string(82, '_'), expected.substr(41, 82));
}

TEST(MenuTexts, AboutTextByteForByte) {
    EXPECT_EQ(aboutText(), "Glyphdeck Assistant GDA 1.0\r\r\r"
                           "Contact Info : support@glyphdeck.org \r\r"
                           "Feel Free to send question, bugs and suggestions to me");
}

// Takes key numbers counted from 1, as the tests speak of them. Keys not named stay empty.
KeyTexts captions(std::initializer_list<std::pair<int, std::u16string>> keys) {
    KeyTexts texts;
    for (const auto& [key, text] : keys)
        texts[key - 1] = text;
    return texts;
}

// Two neighbouring keys share a digit, the odd one with Ctrl and the even one with Ctrl + Shift.
// The digit is (key + 1) / 2 in whole numbers: keys 1 and 2 give 1, keys 15 and 16 give 8.
TEST(HotkeyList, EachKeyWithATextShowsItsRealCombination) {
    EXPECT_EQ(hotkeyListText(
                  captions({{1, u"\u00E7"}, {2, u"\u00C7"}, {15, u"\u015F"}, {16, u"\u015E"}})),
              u"\u00E7 - Ctrl + 1\r\u00C7 - Ctrl + Shift + 1\r"
              u"\u015F - Ctrl + 8\r\u015E - Ctrl + Shift + 8\r");
}

TEST(HotkeyList, EmptyKeysAreLeftOutAndLaterKeysKeepTheirCombination) {
    // Key 3 is empty, yet key 4 stays on Ctrl + Shift + 2 and key 5 on Ctrl + 3. Numbering only
    // the listed keys would shift both.
    EXPECT_EQ(hotkeyListText(captions({{1, u"a"}, {2, u"b"}, {4, u"d"}, {5, u"e"}})),
              u"a - Ctrl + 1\rb - Ctrl + Shift + 1\rd - Ctrl + Shift + 2\re - Ctrl + 3\r");
}

TEST(HotkeyList, AllSixteenKeysGiveSixteenLines) {
    KeyTexts texts;
    texts.fill(u"x");
    const std::u16string list = hotkeyListText(texts);
    EXPECT_EQ(std::count(list.begin(), list.end(), u'\r'), 16);
    EXPECT_TRUE(list.ends_with(u"x - Ctrl + Shift + 8\r"));
}

TEST(HotkeyList, NoTextsGiveAnEmptyList) {
    EXPECT_EQ(hotkeyListText(KeyTexts{}), u"");
}

TEST(HotkeyList, MultiCharacterAndAstralCaptionsArePassedWhole) {
    // The caption is four char16_t units long, the last two being a surrogate pair that must not
    // be cut.
    EXPECT_EQ(hotkeyListText(captions({{3, u"\u2013 \U0001F600"}})),
              u"\u2013 \U0001F600 - Ctrl + 2\r");
}

TEST(HotkeyList, SaysWhichCombinationsThisInstanceDoesNotHold) {
    gd::test::FakeHotkeySystem system;
    // Has to come before registerAll, so that the registration of this one combination fails. It
    // is the one that belongs to key 2.
    system.refuse(MOD_CONTROL | MOD_SHIFT, '1');
    // The one fake is passed for both system arguments. It is declared first and so outlives
    // hotkeys.
    Hotkeys hotkeys(hotkeyTable(), system, system);
    hotkeys.registerAll();
    // Only the line of key 2 gets the note, and it is still listed. The tests above pass no
    // Hotkeys, and their lists carry no notes.
    EXPECT_EQ(hotkeyListText(captions({{1, u"a"}, {2, u"A"}, {3, u"b"}}), &hotkeys),
              u"a - Ctrl + 1\r"
              u"A - Ctrl + Shift + 1 (not available: taken by another program)\r"
              u"b - Ctrl + 2\r");
}

} // namespace
} // namespace gd::glyphdeck

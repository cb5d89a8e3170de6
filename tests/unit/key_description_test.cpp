/*
 * Checks the three texts describeKey builds for a key: a line for each character of its caption,
 * the hotkey combination, and a tooltip that joins them. The table supplies the combination and an
 * optional name source the character names.
 */
#include "key_description.h"

#include <gtest/gtest.h>

namespace gd::test {
namespace {

// Knows two characters; for others the empty name leaves just the code, as in "x  U+0078".
struct FixedNames : CharacterNameSource {
    std::string name(char32_t c) const override {
        switch (c) {
        case 0x131:
            return "LATIN SMALL LETTER DOTLESS I";
        case 0x15F:
            return "LATIN SMALL LETTER S WITH CEDILLA";
        default:
            return "";
        }
    }
};

struct KeyCase {
    const char* what;
    std::span<const HotkeyEntry> table;
    int key;
    std::u16string caption;
    bool named;
    KeyDescription expected;
};

TEST(DescribeKey, NameCombinationAndToolTip) {
    const FixedNames names;
    // Key numbers start at 1, so key 13 is past harfpad's 12 entries and has no combination, nor a
    // blank first line in its tooltip. An empty caption empties all three texts, even where a
    // hotkey exists.
    const KeyCase cases[] = {
        {"glyphdeck key 5",
         glyphdeckHotkeyTable(),
         5,
         u"\u0131",
         true,
         {"\u0131  U+0131 LATIN SMALL LETTER DOTLESS I", "Ctrl + 3",
          "Ctrl + 3\n\u0131  U+0131 LATIN SMALL LETTER DOTLESS I"}},
        {"several characters, no names",
         glyphdeckHotkeyTable(),
         16,
         u"a\u00A0\U0001D11E",
         false,
         {"a  U+0061\n\u00A0  U+00A0\n\U0001D11E  U+1D11E", "Ctrl + Shift + 8",
          "Ctrl + Shift + 8\na  U+0061\n\u00A0  U+00A0\n\U0001D11E  U+1D11E"}},
        {"harfpad's Win is Super here",
         harfpadHotkeyTable(),
         11,
         u"\u015F",
         true,
         {"\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA", "Super + S",
          "Super + S\n\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA"}},
        {"no hotkey for the key",
         harfpadHotkeyTable(),
         13,
         u"x",
         true,
         {"x  U+0078", "", "x  U+0078"}},
        {"empty caption", glyphdeckHotkeyTable(), 1, u"", true, {}},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(describeKey(c.table, c.key, c.caption, c.named ? &names : nullptr, "Super"),
                  c.expected)
            << c.what;
}

} // namespace
} // namespace gd::test

/*
 * Checks which keys layoutKeys shows and what height it gives the keypad. Each table row writes
 * the key texts as a string, which textsFrom turns into KeyTexts and from which the test also
 * derives the expected visibility. The number of rows reaches to the last row of four whose first
 * key has a text, and is at least one.
 */
#include "key_layout.h"

#include <gtest/gtest.h>

namespace gd::glyphdeck {
namespace {

struct LayoutCase {
    const char* name;
    const char* filled; // one character per key, '.' for an empty text
    int outerHeight;
    int rows;
};

KeyTexts textsFrom(const char* filled) {
    KeyTexts texts;
    for (int i = 0; i < kKeyCount && filled[i]; ++i)
        if (filled[i] != '.')
            texts[i] = std::u16string(1, char16_t(filled[i]));
    return texts;
}

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, KeysShowExactlyWhenTheyHaveATextAndRowsFollowTheirFirstKey) {
    const LayoutCase& c = GetParam();
    const KeyLayout layout = layoutKeys(textsFrom(c.filled));
    for (int i = 0; i < kKeyCount; ++i) {
        // The length check comes first, so a short string is not read past its end. In "abcd.fgh"
        // keys 6 to 8 must be visible even though their row is not counted.
        const bool filled = i < int(std::char_traits<char>::length(c.filled)) && c.filled[i] != '.';
        EXPECT_EQ(layout.visible[i], filled) << "key " << i + 1;
    }
    EXPECT_EQ(layout.height, (KeypadHeight{c.outerHeight, c.rows}));
}

const LayoutCase kLayoutCases[] = {
    {"AllSixteen", "abcdefghijklmnop", 175, 4},
    {"EightKeys", "abcdefgh", 115, 2},
    {"FourKeys", "abcd", 80, 1},
    {"GapRow", "abcd....ijkl", 145, 3},
    {"RowWithoutItsFirstKeyCountsAsEmpty", "abcd.fgh", 80, 1},
    {"LastRowOnlyByItsFirstKey", "a...........m", 175, 4},
    {"NothingAtAll", "", 80, 1},
    {"OnlyKeySixteen", "...............p", 80, 1},
    {"ThirdRowWithoutSecond", "a.......i", 145, 3},
};

INSTANTIATE_TEST_SUITE_P(Files, LayoutTable, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyLayout, ABlankIsATextAndShows) {
    KeyTexts texts;
    texts[0].push_back(u' ');
    EXPECT_TRUE(layoutKeys(texts).visible[0]);
}

} // namespace
} // namespace gd::glyphdeck

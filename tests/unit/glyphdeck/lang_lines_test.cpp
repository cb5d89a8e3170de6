#include "lang_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gd::glyphdeck {
namespace {

using testing::ElementsAre;
using Lines = std::vector<std::u16string>;

struct SplitCase {
    const char* name;
    std::u16string text;
    Lines expected;
};

class SplitTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, SplitsAtCrLfAndLf) {
    EXPECT_EQ(splitLines(GetParam().text), GetParam().expected);
}

// Only a CR directly before the LF belongs to the line break, so "t\r\r\na" keeps one CR in its
// first line.
const SplitCase kSplitCases[] = {
    {"CrLf", u"t\r\na\r\nb", {u"t", u"a", u"b"}},
    {"Lf", u"t\na\nb\n", {u"t", u"a", u"b"}},
    {"Mixed", u"t\r\na\nb", {u"t", u"a", u"b"}},
    {"LoneCrStaysInItsLine", u"t\ra\r\nb", {u"t\ra", u"b"}},
    {"CrBeforeCrLf", u"t\r\r\na", {u"t\r", u"a"}},
    {"EmptyLinesKept", u"t\r\n\r\nb\n\nc", {u"t", u"", u"b", u"", u"c"}},
    {"OneLineWithoutBreak", u"title", {u"title"}},
    {"OnlyALineBreak", u"\r\n", {u""}},
    {"Empty", u"", {}},
    {"LongLineIsNotWrapped", u"t\r\nabcdefgh ijk\r\nz", {u"t", u"abcdefgh ijk", u"z"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, SplitTable, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTexts, LinesOneToSixteenLabelKeysOneToSixteen) {
    Lines lines{u"title"};
    // Twenty lines, "a" to "t", follow the title. The last four have no key and must be ignored.
    for (char16_t c = u'a'; c < u'a' + 20; ++c)
        lines.push_back(std::u16string(1, c));
    const KeyTexts texts = keyTextsFromLines(lines);
    for (int key = 1; key <= kKeyCount; ++key)
        EXPECT_EQ(texts[key - 1], std::u16string(1, char16_t(u'a' + key - 1))) << key;
}

TEST(KeyTexts, MissingLinesLeaveKeysEmpty) {
    const KeyTexts texts = keyTextsFromLines({u"title", u"x", u"", u"  "});
    EXPECT_EQ(texts[0], u"x");
    EXPECT_EQ(texts[1], u"");
    // Blanks are a text and are not trimmed.
    EXPECT_EQ(texts[2], u"  ");
    for (int key = 4; key <= kKeyCount; ++key)
        EXPECT_EQ(texts[key - 1], u"") << key;
}

TEST(KeyTexts, NoLinesAtAll) {
    EXPECT_THAT(keyTextsFromLines({}), testing::Each(u""));
}

} // namespace
} // namespace gd::glyphdeck

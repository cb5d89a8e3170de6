/*
 * Checks the text describeCharacters builds from a UTF-16 string, one line per code point with the
 * character in UTF-8, its U+ number and, where the source has one, its name, which a small
 * in-memory table supplies here.
 */
#include <gtest/gtest.h>

#include <map>

#include "character_names.h"

namespace gd::test {
namespace {

class TableNames : public CharacterNameSource {
  public:
    std::string name(char32_t c) const override {
        const auto it = names.find(c);
        // An empty string means no name: x is not in the table, so its line ends after U+0078.
        return it == names.end() ? std::string() : it->second;
    }
    std::map<char32_t, std::string> names{
        {0x15F, "LATIN SMALL LETTER S WITH CEDILLA"}, {0x1F600, "GRINNING FACE"}, {0x20, "SPACE"}};
};

TEST(DescribeCharacters, OneLinePerCharacter) {
    const TableNames names;
    // The tab is left out of its line, and a lone surrogate shows as U+FFFD's bytes but keeps its
    // own number.
    const std::tuple<std::u16string, const CharacterNameSource*, std::string> cases[] = {
        {u"\u015F", &names, "\xC5\x9F  U+015F LATIN SMALL LETTER S WITH CEDILLA"},
        {u"\u015F", nullptr, "\xC5\x9F  U+015F"},
        {u"\U0001F600", &names, "\xF0\x9F\x98\x80  U+1F600 GRINNING FACE"},
        {u"\u015Fx", &names, "\xC5\x9F  U+015F LATIN SMALL LETTER S WITH CEDILLA\nx  U+0078"},
        {u" ", &names, "   U+0020 SPACE"},
        {u"\t", &names, "  U+0009"},
        {u"\xD800", &names, "\xEF\xBF\xBD  U+D800"},
        {u"", &names, ""},
    };
    for (const auto& [text, source, expected] : cases)
        EXPECT_EQ(describeCharacters(text, source), expected);
}

} // namespace
} // namespace gd::test

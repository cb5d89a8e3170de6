/*
 * Converts between UTF-8, UTF-16 and UTF-32 and compares exact results, first for characters of
 * one to four UTF-8 bytes, then for malformed input, which must yield U+FFFD rather than fail.
 */
#include <gtest/gtest.h>

#include "utf.h"

namespace gd::test {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
    const std::u16string text = u"aç\u0130\u20AC\U0001F600z";
    EXPECT_EQ(toUtf8(text), "a\xC3\xA7\xC4\xB0\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf32(text), U"aç\u0130\u20AC\U0001F600z");
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xC3", u"\uFFFD"},                     // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xFF"
         "a",
         u"\uFFFDa"},
        {"\xE2\x82"
         "a",
         u"\uFFFD\uFFFD"
         "a"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(fromUtf8(bytes), expected);
    // The escape ends at x, which is no hex digit, so this is a lone surrogate followed by a
    // letter.
    EXPECT_EQ(toUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(toUtf32(u"x\xDC00"), U"x\uFFFD");
}

} // namespace
} // namespace gd::test

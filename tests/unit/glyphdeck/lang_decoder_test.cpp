#include "lang_decoder.h"

#include <gtest/gtest.h>

namespace gd::glyphdeck {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    DecodeResult expected;
};

std::string padded(std::string bytes, std::size_t size) {
    bytes.resize(size, '\0');
    return bytes;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, DecodesAsTheRulesSay) {
    EXPECT_EQ(decodeLanguageBytes(GetParam().bytes), GetParam().expected);
}

const DecodeCase kCases[] = {
    // Well-formed UTF-8, one to four bytes.
    {"Ascii", "ab\r\nc", u"ab\r\nc"},
    {"TwoBytes", "\xC3\xA7\xC4\x9F", u"\u00E7\u011F"},
    {"ThreeBytes", "\xE2\x82\xAC\xEF\xBF\xBD", u"\u20AC\uFFFD"},
    {"FourBytesBecomeASurrogatePair", "x\xF0\x9F\x98\x80y", u"x\U0001F600y"},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"ByteOrderMarkStaysACharacter", "\xEF\xBB\xBFtitle\r\na", u"\uFEFFtitle\r\na"},
    // The text ends at the first zero, and nothing behind it is examined.
    {"ZeroByteEndsTheText", padded("ab", 8192), u"ab"},
    {"JunkBehindTheZeroIsIgnored", std::string("ab\0\xFF\xFF", 5), u"ab"},
    {"EmptyBuffer", padded("", 8192), u""},
    // Lenient forms decode as they always did.
    {"OverlongTwoBytes", "\xC1\x81z", u"Az"},
    {"OverlongZeroEndsTheText", "a\xC0\x80z", u"a"},
    {"SurrogateValueTakenAsItComes", "\xED\xA0\x80", std::u16string(1, char16_t(0xD800))},
    {"ContinuationRangeLeadsTwoBytes", "\x81\x81", u"\u0041"},
    {"UpperContinuationRangeLeadsThreeBytes", "\xA1\x81\x81", u"\u1041"},
    {"FourByteLeadWithoutThirdContinuationIsThreeBytes", "\xF0\x81\x81z", u"\u0041z"},
    // Each way to break the rules, with the offset of the sequence that breaks them.
    {"MissingContinuation", "ab\xC3z", DecodeError{2}},
    {"SecondContinuationMissing", "a\xE2\x82z", DecodeError{1}},
    {"StrayContinuationFollowedByText", "abc\x80z", DecodeError{3}},
    {"Latin1Text", "K\xF6ln", DecodeError{1}},
    {"CutByTheEndOfAShortFile", padded("ab\xE2\x82", 8192), DecodeError{2}},
    {"BeyondUnicode", "a\xF4\x90\x80\x80", DecodeError{1}},
    {"FourByteLeadBeyondUnicode", "\xF7\xBF\xBF\xBF", DecodeError{0}},
    // A character cut by the read limit is left out; the text before it stays.
    {"ThreeByteCutByTheLimit", repeated("a", 8190) + "\xE2\x82", std::u16string(8190, u'a')},
    {"TwoByteCutByTheLimit", repeated("a", 8191) + "\xC3", std::u16string(8191, u'a')},
    {"FourByteCutByTheLimit", repeated("a", 8189) + "\xF0\x9F\x98", std::u16string(8189, u'a')},
    {"LimitOnACharacterBoundary", repeated("\xC3\xA7", 4096), std::u16string(4096, char16_t(0xE7))},
};

INSTANTIATE_TEST_SUITE_P(Bytes, DecodeTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gd::glyphdeck

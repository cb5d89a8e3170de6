// Which ICU the character names come from: the newest libicuuc.so.N in the folders, by its
// release's function name, an older one where the newest cannot serve; none, and descriptions
// show code points alone. The folders hold stand-ins built beside this test (CMakeLists.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icu_character_names.h"

namespace gd::qt::test {
namespace {

std::string folder(const char* name) {
    return std::string(GD_STAND_IN_ICU_FOLDERS) + '/' + name;
}

TEST(IcuCharacterNames, NewestReleaseThatServesElseNone) {
    const struct {
        std::vector<std::string> folders;
        int release;
        std::string description; // of U+015F
    } cases[] = {
        // 8, 70 and 76: newest by number, not by spelling.
        {{folder("releases")}, 76, "\xC5\x9F  U+015F CHARACTER 15F OF libicuuc.so.76"},
        {{folder("releases"), folder("newer")},
         77,
         "\xC5\x9F  U+015F CHARACTER 15F OF libicuuc.so.77"},
        // 79 is no library, 78's function carries another release's name: 71 serves.
        {{folder("broken")}, 71, "\xC5\x9F  U+015F CHARACTER 15F OF libicuuc.so.71"},
        // Built with ICU's renaming off: the plain u_charName.
        {{folder("unrenamed")}, 74, "\xC5\x9F  U+015F CHARACTER 15F OF libicuuc.so.74"},
        // libicuuc.so.80.1 and libicuuc.so are not releases of their own.
        {{folder("no-release")}, 0, "\xC5\x9F  U+015F"},
        {{folder("empty"), folder("missing")}, 0, "\xC5\x9F  U+015F"},
        {{}, 0, "\xC5\x9F  U+015F"},
    };
    for (const auto& c : cases) {
        const IcuCharacterNames names(c.folders);
        const std::string where = c.folders.empty() ? "no folder" : c.folders.back();
        EXPECT_EQ(names.release(), c.release) << where;
        EXPECT_EQ(describeCharacters(u"\u015F", &names), c.description) << where;
    }
}

TEST(IcuCharacterNames, AFailedLookUpNamesNothing) {
    const IcuCharacterNames names({folder("releases")});
    ASSERT_EQ(names.release(), 76);
    EXPECT_EQ(names.name(0xFFFF), "");
    EXPECT_EQ(names.name(0x1D11E), "CHARACTER 1D11E OF libicuuc.so.76");
}

TEST(IcuCharacterNames, TheSystemsIcuNamesCharacters) {
    // Every Debian and Ubuntu system with Qt has an ICU, in the loader's own folders.
    const IcuCharacterNames names;
    EXPECT_GT(names.release(), 0);
    EXPECT_EQ(names.name(0x15F), "LATIN SMALL LETTER S WITH CEDILLA");
}

} // namespace
} // namespace gd::qt::test

/*
 * Shows the keys that have a text and picks the window height from the lowest row whose first key
 * shows.
 */
#include "key_layout.h"

namespace gd::glyphdeck {
namespace {

constexpr std::array<int, kRowCount> kOuterHeightForRows{80, 115, 145, 175};

} // namespace

KeyLayout layoutKeys(const KeyTexts& texts) {
    KeyLayout layout{};
    for (int i = 0; i < kKeyCount; ++i)
        layout.visible[i] = !texts[i].empty();
    int rows = 1;
    // Searches from the bottom up; row 4 tests index 12, which is key 13. Row 1 is not tested, so
    // even without texts one row remains.
    for (int row = kRowCount; row > 1; --row) {
        if (layout.visible[(row - 1) * kKeysPerRow]) {
            rows = row;
            break;
        }
    }
    layout.height = {kOuterHeightForRows[rows - 1], rows};
    return layout;
}

} // namespace gd::glyphdeck

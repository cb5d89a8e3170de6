#pragma once
// What hovering over a key tells: the hotkey that types it and each character it types with its
// code point (and name, where the front end knows names), so that look-alikes such as ı and i,
// or a blank and a no-break space, can be told apart.
#include <string>
#include <string_view>

#include "character_names.h"

namespace gd::glyphdeck {

// "Ctrl + Shift + 1\nÇ  U+00C7 LATIN CAPITAL LETTER C WITH CEDILLA"; empty for an empty caption.
std::string keyToolTip(int key, std::u16string_view caption, const CharacterNameSource* names);

} // namespace gd::glyphdeck

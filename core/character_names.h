#pragma once
// What a key types, spelled out: each character with its code point and Unicode name, for
// tooltips and for screen readers, which would otherwise read a lone letter.
#include <string>
#include <string_view>

namespace gd {

class CharacterNameSource {
  public:
    virtual ~CharacterNameSource() = default;
    // The character's Unicode name, empty when unknown.
    virtual std::string name(char32_t c) const = 0;
};

// One line per character: "ş  U+015F LATIN SMALL LETTER S WITH CEDILLA" (UTF-8); without a
// name source, or for characters it does not know, the code point alone.
std::string describeCharacters(std::u16string_view text, const CharacterNameSource* names);

} // namespace gd

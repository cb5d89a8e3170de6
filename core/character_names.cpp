/*
 * Spells out UTF-16 text as UTF-8 lines, one per code point, with no line break after the last.
 * The loop joins surrogate pairs first, so that the glyph, the code and the name lookup all speak
 * of the same character. Empty text gives an empty string, and a null name source just leaves the
 * names out.
 */
#include "character_names.h"

#include <cstdio>

#include "utf.h"

namespace gd {
namespace {

std::string codePoint(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Control characters would break the line they stand in; show them by their code alone.
std::string printable(char32_t c, const std::u16string& units) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? std::string() : toUtf8(units);
}

} // namespace

std::string describeCharacters(std::u16string_view text, const CharacterNameSource* names) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::u16string units(1, text[i]);
        char32_t c = text[i];
        // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // U+1F600. The ++i below consumes the second unit; a surrogate without its partner goes on
        // as a character of its own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            units += text[++i];
            c = 0x10000 + ((c - 0xD800) << 10) + (units[1] - 0xDC00);
        }
        if (!out.empty())
            out += '\n';
        out += printable(c, units) + "  " + codePoint(c);
        const std::string name = names ? names->name(c) : std::string();
        if (!name.empty())
            out += ' ' + name;
    }
    return out;
}

} // namespace gd

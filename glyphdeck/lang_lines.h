#pragma once
// From a language file's text to the texts of the keys.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "glyphdeck_form.h"

namespace gd::glyphdeck {

// Lines end at CR LF or LF; a CR on its own is a character of its line, except in a text
// without any LF, whose lines end at CR. No wrapping: a line of several characters stays one
// line. A text that ends in a line end has no empty line after it.
std::vector<std::u16string> splitLines(std::u16string_view text);

using KeyTexts = std::array<std::u16string, kKeyCount>;

// Line 0 is the file's title; lines 1-16 label keys 1-16, missing lines leave keys empty.
KeyTexts keyTextsFromLines(const std::vector<std::u16string>& lines);

} // namespace gd::glyphdeck

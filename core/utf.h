#pragma once
// Conversions between the UTF-16 of the user interface, the UTF-8 of file names and X11, and
// the code points of keysyms.
#include <string>
#include <string_view>

namespace gd {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u32string toUtf32(std::u16string_view text);
// Malformed sequences become U+FFFD.
std::u16string fromUtf8(std::string_view text);

} // namespace gd

/*
 * Decodes the UTF-8 bytes of a language file into UTF-16, one character at a time. A NUL or a
 * character cut off at the end finishes the text early and keeps what came before; other bad input
 * gives a DecodeError with the offset of the lead byte and no text.
 */
#include "lang_decoder.h"

#include <algorithm>
#include <cstdint>

namespace gd::glyphdeck {
namespace {

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

DecodeResult decodeLanguageBytes(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = at(i);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0x80) {
            // Continuation bytes behind the lead, up to three.
            std::size_t run = 0;
            while (run < 3 && i + 1 + run < bytes.size() && isContinuation(at(i + 1 + run)))
                ++run;
            const bool atEnd = i + 1 + run == bytes.size();
            const bool fourByteLead = lead >= 0xF0 && lead <= 0xF7;
            // A four-byte lead counts as one only with three continuations behind it or at the end
            // of the input; otherwise bit 0x20 chooses between three bytes and two. So 0xF0 0x9F
            // 0x98 is a cut character at the end, but a three-byte one before "A".
            length = fourByteLead && (run == 3 || atEnd) ? 4 : (lead & 0x20) ? 3 : 2;
            if (run < length - 1) {
                if (atEnd)
                    break; // a character cut by the read limit
                return DecodeError{i};
            }
            const std::uint8_t leadBits = length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07;
            c = lead & leadBits;
            for (std::size_t k = 1; k < length; ++k)
                c = (c << 6) | (at(i + k) & 0x3F);
            // Four bytes can hold up to 0x1FFFFF, more than a surrogate pair can express.
            if (c > 0x10FFFF)
                return DecodeError{i};
        }
        if (c == 0)
            break;
        if (c < 0x10000) {
            text += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            text += static_cast<char16_t>(0xD800 | (c >> 10));
            text += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        }
        i += length;
    }
    return text;
}

} // namespace gd::glyphdeck

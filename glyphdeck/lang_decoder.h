#pragma once
// UTF-8 decoding of a language file's first bytes into the UTF-16 text of the keys.
//
// The bytes are the whole read buffer, zero-filled behind what the file gave. Decoding is all
// or nothing: a byte sequence that breaks the rules fails the whole text, with its offset. Rules
// beyond strict UTF-8, kept so that every file that loaded before still loads the same: a byte
// 0x80-0x9F or 0xC0-0xDF leads a two-byte sequence, 0xA0-0xBF or 0xE0-0xFF a three-byte one,
// and overlong forms and surrogate values are taken as they come. A lead 0xF0-0xF7 followed by
// three continuation bytes is a four-byte sequence; beyond U+FFFF it becomes a surrogate pair.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace gd::glyphdeck {

struct DecodeError {
    std::size_t offset; // of the first byte of the sequence that breaks the rules
    bool operator==(const DecodeError&) const = default;
};

using DecodeResult = std::variant<std::u16string, DecodeError>;

// The text ends before the first U+0000 (a zero byte ends it); nothing behind it is examined.
// A sequence cut by the end of the bytes is the read limit's doing: the text ends before it.
DecodeResult decodeLanguageBytes(std::string_view bytes);

} // namespace gd::glyphdeck

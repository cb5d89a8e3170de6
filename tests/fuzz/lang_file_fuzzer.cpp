// Feeds arbitrary bytes through what a language file goes through: decoding, line splitting and
// key layout, and checks what must hold for any input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "key_layout.h"
#include "lang_decoder.h"
#include "lang_lines.h"
#include "utf.h"

namespace {

using namespace gd::glyphdeck;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkLayout(const std::u16string& text) {
    check(text.find(u'\0') == std::u16string::npos);
    const KeyTexts texts = keyTextsFromLines(splitLines(text));
    const KeyLayout layout = layoutKeys(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        check(layout.visible[i] == !texts[i].empty());
    const int rows = layout.visible[12] ? 4 : layout.visible[8] ? 3 : layout.visible[4] ? 2 : 1;
    const int outer[] = {80, 115, 145, 175};
    check(layout.height == KeypadHeight{outer[rows - 1], rows});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const DecodeResult result = decodeLanguageBytes(bytes);

    // Well-formed UTF-8 decodes as any UTF-8 decoder would, up to the first NUL.
    const std::u16string strict = gd::fromUtf8(bytes);
    if (gd::toUtf8(strict) == bytes) {
        check(std::holds_alternative<std::u16string>(result));
        check(std::get<std::u16string>(result) == strict.substr(0, strict.find(u'\0')));
    }
    if (const auto* text = std::get_if<std::u16string>(&result))
        checkLayout(*text);
    else
        check(std::get<DecodeError>(result).offset < size);

    // As the loader reads it: the first 8192 bytes in a zero-filled buffer.
    std::string buffer = bytes.substr(0, 8192);
    buffer.resize(8192, '\0');
    const DecodeResult loaded = decodeLanguageBytes(buffer);
    if (const auto* text = std::get_if<std::u16string>(&loaded))
        checkLayout(*text);
    return 0;
}

#include "lang_lines.h"

namespace gd::glyphdeck {

std::vector<std::u16string> splitLines(std::u16string_view text) {
    // A file saved with CR alone (classic Mac OS) would otherwise be one line and label no key.
    const char16_t lineEnd = text.find(u'\n') == std::u16string_view::npos ? u'\r' : u'\n';
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find(lineEnd, start);
        if (at == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        std::size_t end = at;
        if (lineEnd == u'\n' && end > start && text[end - 1] == u'\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = at + 1;
    }
    return lines;
}

KeyTexts keyTextsFromLines(const std::vector<std::u16string>& lines) {
    KeyTexts texts;
    for (std::size_t key = 1; key <= texts.size() && key < lines.size(); ++key)
        texts[key - 1] = lines[key];
    return texts;
}

} // namespace gd::glyphdeck

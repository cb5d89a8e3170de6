#include "lang_lines.h"

namespace gd::glyphdeck {

std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find(u'\n', start);
        if (lf == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == u'\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = lf + 1;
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

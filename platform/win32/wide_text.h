#pragma once
// UTF-16 strings of the core as the wide-character strings of the Win32 API; both are UTF-16 on
// Windows, so this is a view, not a conversion.
#include <string>
#include <string_view>

namespace gd::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string fromWide(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

inline std::u16string fromWide(std::wstring_view text) {
    return fromWide(text.data(), text.size());
}

} // namespace gd::win32

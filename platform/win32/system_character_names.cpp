#include "system_character_names.h"

namespace gd::win32 {

SystemCharacterNames::SystemCharacterNames() {
    for (const wchar_t* file : {L"icu.dll", L"icuuc.dll"}) {
        // From the system folder only: a DLL of the same name beside the program is not ICU.
        library_ = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library_)
            continue;
        charName_ = reinterpret_cast<CharName>(
            reinterpret_cast<void*>(GetProcAddress(library_, "u_charName")));
        if (charName_)
            return;
        FreeLibrary(library_);
        library_ = nullptr;
    }
}

SystemCharacterNames::~SystemCharacterNames() {
    if (library_)
        FreeLibrary(library_);
}

std::string SystemCharacterNames::name(char32_t c) const {
    if (!charName_)
        return {};
    constexpr int kUnicodeCharName = 0; // U_UNICODE_CHAR_NAME
    char buffer[256] = {};
    int error = 0;
    const std::int32_t length =
        charName_(static_cast<std::int32_t>(c), kUnicodeCharName, buffer, sizeof buffer, &error);
    if (error > 0 || length <= 0 || length >= static_cast<std::int32_t>(sizeof buffer))
        return {}; // ICU's failures are the positive codes
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace gd::win32

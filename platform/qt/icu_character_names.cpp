#include "icu_character_names.h"

#include <dlfcn.h>

#include "versioned_libraries.h"

namespace gd::qt {

IcuCharacterNames::IcuCharacterNames() : IcuCharacterNames(loaderSearchFolders()) {}

IcuCharacterNames::IcuCharacterNames(const std::vector<std::string>& folders) {
    // A release that cannot be loaded, or lacks the function, gives way to the next older one.
    for (const VersionedLibrary& icu : findReleases(folders, "libicuuc.so.")) {
        library_ = dlopen(icu.path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!library_)
            continue;
        // A build with ICU's renaming switched off exports the plain name.
        for (const std::string& symbol :
             {"u_charName_" + std::to_string(icu.release), std::string("u_charName")}) {
            charName_ = reinterpret_cast<CharName>(dlsym(library_, symbol.c_str()));
            if (charName_) {
                release_ = icu.release;
                return;
            }
        }
        dlclose(library_);
        library_ = nullptr;
    }
}

IcuCharacterNames::~IcuCharacterNames() {
    if (library_)
        dlclose(library_);
}

std::string IcuCharacterNames::name(char32_t c) const {
    if (!charName_)
        return {};
    constexpr int kUnicodeCharName = 0; // U_UNICODE_CHAR_NAME
    char buffer[256] = {};
    int error = 0; // U_ZERO_ERROR
    const std::int32_t length =
        charName_(static_cast<std::int32_t>(c), kUnicodeCharName, buffer, sizeof buffer, &error);
    if (error > 0 || length <= 0 || length >= static_cast<std::int32_t>(sizeof buffer))
        return {}; // ICU's failures are the positive codes
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace gd::qt

/*
 * Asks ICU for a character's Unicode name; a failure, a character without a name or a name too
 * long for the buffer gives an empty string.
 */
#include "icu_character_names.h"

#include <unicode/uchar.h>

namespace gd::x11 {

std::string IcuCharacterNames::name(char32_t c) const {
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace gd::x11

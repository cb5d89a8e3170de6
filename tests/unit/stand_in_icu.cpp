// A stand-in for one release of ICU's common library (libicuuc.so.N): u_charName exported under
// the name GD_ICU_SYMBOL, naming each character by its code and by the file it answered from.
// U+FFFF fails with U_ILLEGAL_ARGUMENT_ERROR, as a caller must notice.
#include <cstdint>
#include <cstdio>

extern "C" __attribute__((visibility("default"))) std::int32_t
GD_ICU_SYMBOL(std::int32_t code, int, char* buffer, std::int32_t capacity, int* error) {
    if (code == 0xFFFF) {
        *error = 1;
        return 0;
    }
    return std::snprintf(buffer, static_cast<std::size_t>(capacity), "CHARACTER %X OF %s",
                         static_cast<unsigned>(code), GD_ICU_FILE);
}

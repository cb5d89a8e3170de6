#pragma once
// Unicode character names from the system's ICU: Windows 10 1903 and later carry it as icu.dll,
// earlier Windows 10 as icuuc.dll. Loaded at run time from the system folder; where it is
// absent (older systems, Wine) there are no names and descriptions show code points alone.
#include <cstdint>

#include "character_names.h"
#include "win32_api.h"

namespace gd::win32 {

class SystemCharacterNames final : public CharacterNameSource {
  public:
    SystemCharacterNames();
    ~SystemCharacterNames() override;
    SystemCharacterNames(const SystemCharacterNames&) = delete;
    SystemCharacterNames& operator=(const SystemCharacterNames&) = delete;

    bool available() const { return charName_ != nullptr; }
    std::string name(char32_t c) const override;

  private:
    // ICU's u_charName(code, U_UNICODE_CHAR_NAME, buffer, capacity, &error).
    using CharName = std::int32_t(__cdecl*)(std::int32_t, int, char*, std::int32_t, int*);

    HMODULE library_ = nullptr;
    CharName charName_ = nullptr;
};

} // namespace gd::win32

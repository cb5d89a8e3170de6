#pragma once
// Unicode character names from the system's ICU, loaded when first needed: the newest
// libicuuc.so.N that the dynamic loader's folders hold, and its u_charName, which ICU exports
// under its release's suffix (u_charName_72 in ICU 72, u_charName_76 in ICU 76). No ICU release
// is bound into the programs, so one package runs on systems with different ones; where there
// is no ICU, descriptions show code points alone, as on a Windows without it.
#include <cstdint>
#include <string>
#include <vector>

#include "character_names.h"

namespace gd::qt {

class IcuCharacterNames final : public CharacterNameSource {
  public:
    IcuCharacterNames(); // from the loader's search folders
    explicit IcuCharacterNames(const std::vector<std::string>& folders);
    ~IcuCharacterNames() override;
    IcuCharacterNames(const IcuCharacterNames&) = delete;
    IcuCharacterNames& operator=(const IcuCharacterNames&) = delete;

    // The ICU release the names come from; 0 when there is none.
    int release() const { return release_; }
    std::string name(char32_t c) const override;

  private:
    // ICU's u_charName(code, U_UNICODE_CHAR_NAME, buffer, capacity, &error).
    using CharName = std::int32_t (*)(std::int32_t, int, char*, std::int32_t, int*);

    void* library_ = nullptr;
    CharName charName_ = nullptr;
    int release_ = 0;
};

} // namespace gd::qt

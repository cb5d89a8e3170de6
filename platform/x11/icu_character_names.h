#pragma once
#include "character_names.h"

namespace gd::x11 {

// Unicode character names from ICU.
class IcuCharacterNames final : public CharacterNameSource {
  public:
    std::string name(char32_t c) const override;
};

} // namespace gd::x11

#pragma once
// The texts that the menu commands show. Lines are separated by a carriage return alone, two
// for an empty line, as the message dialogs expect.
#include <string>

#include "hotkeys.h"
#include "lang_lines.h"

namespace gd::glyphdeck {

inline constexpr const char* kContactAddress = "support@glyphdeck.org";

std::string helpText();
std::string aboutText();

// One line per key that has a text: its text and the combination that types it,
// "ç - Ctrl + 1", each line ended by a carriage return. With the registered hotkeys, a
// combination that this instance does not hold says so: " (not available: ...)".
std::u16string hotkeyListText(const KeyTexts& captions, const Hotkeys* registered = nullptr);

} // namespace gd::glyphdeck

#pragma once
// What a key tells about itself when hovered or read by a screen reader: each character it types
// spelled out with code point and name, and the combination that types it. A lone "ı" read
// aloud says nothing; "ı  U+0131 LATIN SMALL LETTER DOTLESS I" tells it from "i".
#include <span>
#include <string>
#include <string_view>

#include "character_names.h"
#include "hotkey_table.h"

namespace gd {

struct KeyDescription {
    std::string name;        // the characters, one line each; the key's accessible name
    std::string combination; // "Super + C", empty when no hotkey clicks the key
    std::string toolTip;     // the combination, then the characters
    bool operator==(const KeyDescription&) const = default;
};

// Everything empty for an empty caption: the key is hidden and types nothing.
KeyDescription describeKey(std::span<const HotkeyEntry> table, int key, std::u16string_view caption,
                           const CharacterNameSource* names, const char* winName);

} // namespace gd

/*
 * Builds a key's accessible name, hotkey label and tooltip from its caption and the hotkey table.
 */
#include "key_description.h"

#include "hotkey_health.h"

namespace gd {

KeyDescription describeKey(std::span<const HotkeyEntry> table, int key, std::u16string_view caption,
                           const CharacterNameSource* names, const char* winName) {
    if (caption.empty())
        return {};
    KeyDescription description;
    description.name = describeCharacters(caption, names);
    // The search runs to the end, so if several entries click the same key, the last one is shown.
    for (const HotkeyEntry& entry : table)
        if (entry.keyNumber == key)
            description.combination = combinationLabel(entry, winName);
    // Without a hotkey the tooltip is the name alone, which avoids a blank first line.
    description.toolTip = description.combination.empty()
                              ? description.name
                              : description.combination + '\n' + description.name;
    return description;
}

} // namespace gd

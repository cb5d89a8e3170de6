/*
 * Puts the key's hotkey, found by key number, above the description of its characters.
 */
#include "key_tooltip.h"

#include "glyphdeck_form.h"
#include "hotkeys.h"

namespace gd::glyphdeck {

std::string keyToolTip(int key, std::u16string_view caption, const CharacterNameSource* names) {
    if (caption.empty())
        return {};
    std::string tip;
    // Without a matching entry the tip stays empty and the character description stands alone.
    for (const HotkeyEntry& entry : hotkeyTable())
        if (entry.keyNumber == key)
            tip = describeCombination(entry) + '\n';
    return tip + describeCharacters(caption, names);
}

} // namespace gd::glyphdeck

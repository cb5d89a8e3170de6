/*
 * Writes a menu shortcut as text, taking key 0 as none whatever the modifiers.
 */
#include "glyphdeck_form.h"

#include "hotkeys.h"

namespace gd::glyphdeck {

std::string shortcutText(Shortcut shortcut) {
    return shortcut.key == 0 ? std::string()
                             : combinationText(shortcut.modifiers, shortcut.key, "+");
}

} // namespace gd::glyphdeck

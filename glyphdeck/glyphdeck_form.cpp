/*
 * Writes a shortcut as text, with its modifiers in a fixed order whatever their flag values.
 */
#include "glyphdeck_form.h"

namespace gd::glyphdeck {

std::string shortcutText(Shortcut shortcut) {
    if (shortcut.key == 0)
        return {};
    std::string text;
    if (shortcut.modifiers & MOD_CONTROL)
        text += "Ctrl+";
    if (shortcut.modifiers & MOD_ALT)
        text += "Alt+";
    if (shortcut.modifiers & MOD_SHIFT)
        text += "Shift+";
    // Letters and digits have their ASCII codes as virtual-key codes, so 'O' can be appended as it
    // is.
    text += static_cast<char>(shortcut.key);
    return text;
}

} // namespace gd::glyphdeck

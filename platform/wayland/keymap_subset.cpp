/*
 * Writes a small xkb keymap as text, holding just the keys of a layout that give the wanted
 * keysyms. The keysyms are first turned into a set of keycodes; each key then adds lines to three
 * strings, for its name, its symbols and the modifiers it sets. These are joined at the end with
 * fixed types and one compatibility rule. Only the layout's first group is read.
 */
#include "keymap_subset.h"

#include <array>
#include <set>
#include <string_view>
#include <vector>
#include <xkbcommon/xkbcommon.h>

#include "layout_view.h"

namespace gd::wayland {
namespace {

// The modifiers a modifier map may name; every keymap has them, under these names.
constexpr std::array<std::string_view, 8> kRealModifiers{"Shift", "Lock", "Control", "Mod1",
                                                         "Mod2",  "Mod3", "Mod4",    "Mod5"};

// The name lookup returns a negative number for an invalid keysym; NoSymbol keeps the text
// parsable then.
std::string keysymName(xkb_keysym_t keysym) {
    char name[64];
    return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? name : "NoSymbol";
}

// A level that holds several keysyms counts as empty, like one that holds none.
xkb_keysym_t symbolAt(xkb_keymap* layout, xkb_keycode_t code, xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    return xkb_keymap_key_get_syms_by_level(layout, code, 0, level, &syms) == 1 ? syms[0]
                                                                                : XKB_KEY_NoSymbol;
}

// The real modifiers the key sets while held.
std::vector<std::string_view> modifiersOf(xkb_keymap* layout, xkb_keycode_t code) {
    // A fresh state has no key down, so after one press the depressed modifiers are this key's
    // alone.
    xkb_state* state = xkb_state_new(layout);
    if (!state)
        return {};
    xkb_state_update_key(state, code, XKB_KEY_DOWN);
    const xkb_mod_mask_t held = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
    xkb_state_unref(state);
    std::vector<std::string_view> names;
    for (const std::string_view real : kRealModifiers) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(layout, std::string(real).c_str());
        // A modifier name that is not found gives an index of all ones; the bound keeps it out of
        // the shift, which is undefined from 32 up.
        if (index < 32 && (held & (1u << index)))
            names.push_back(real);
    }
    return names;
}

} // namespace

std::string keymapSubset(xkb_keymap* layout, std::span<const std::uint32_t> keysyms) {
    const LayoutView first(layout, 0);
    // A set, so that two keysyms on one key, or one keysym asked for twice, define the key once.
    // Keycode 0 means the layout has no such key.
    std::set<xkb_keycode_t> codes;
    for (const std::uint32_t keysym : keysyms)
        if (const xkb_keycode_t code = first.firstLevelKey(keysym))
            codes.insert(code);
    std::string keycodes, symbols, modifierMap;
    for (const xkb_keycode_t code : codes) {
        const char* name = xkb_keymap_key_get_name(layout, code);
        if (!name)
            continue;
        const std::string key = std::string("<") + name + ">";
        keycodes += "  " + key + " = " + std::to_string(code) + ";\n";
        const xkb_keysym_t base = symbolAt(layout, code, 0);
        const xkb_keysym_t shifted = xkb_keymap_num_levels_for_key(layout, code, 0) > 1
                                         ? symbolAt(layout, code, 1)
                                         : XKB_KEY_NoSymbol;
        if (shifted == XKB_KEY_NoSymbol) {
            symbols +=
                "  key " + key + " { type = \"ONE_LEVEL\", [ " + keysymName(base) + " ] };\n";
        } else {
            // For a and A the upper case of the base is the shifted symbol, so Caps Lock must act
            // too: ALPHABETIC. For 1 and ! it is not, which gives TWO_LEVEL. A key with the same
            // symbol on both levels would pass the upper case test, so it is excluded first.
            const bool letter = shifted != base && xkb_keysym_to_upper(base) == shifted;
            symbols += "  key " + key + " { type = \"" + (letter ? "ALPHABETIC" : "TWO_LEVEL") +
                       "\", [ " + keysymName(base) + ", " + keysymName(shifted) + " ] };\n";
        }
        // Without these lines a Shift or Control key would give its keysym but set no modifier, as
        // the compatibility rule below takes the modifiers from this map.
        for (const std::string_view modifier : modifiersOf(layout, code))
            modifierMap += "  modifier_map " + std::string(modifier) + " { " + key + " };\n";
    }
    return "xkb_keymap {\n"
           "xkb_keycodes \"subset\" {\n  minimum = 8;\n  maximum = 255;\n" +
           keycodes +
           "};\n"
           "xkb_types \"subset\" {\n"
           "  type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
           "  type \"TWO_LEVEL\" { modifiers = Shift; map[Shift] = Level2;\n"
           "    level_name[Level1] = \"Base\"; level_name[Level2] = \"Shift\"; };\n"
           "  type \"ALPHABETIC\" { modifiers = Shift + Lock;\n"
           "    map[Shift] = Level2; map[Lock] = Level2;\n"
           "    level_name[Level1] = \"Base\"; level_name[Level2] = \"Caps\"; };\n"
           "};\n"
           // A key of the modifier map sets its modifiers while held.
           "xkb_compatibility \"subset\" {\n"
           "  interpret Any + AnyOf(all) { action = SetMods(modifiers = modMapMods); };\n"
           "};\n"
           "xkb_symbols \"subset\" {\n" +
           symbols + modifierMap + "};\n};\n";
}

} // namespace gd::wayland

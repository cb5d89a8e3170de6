#include "keymap_subset.h"

#include <array>
#include <set>
#include <string_view>
#include <vector>
#include <xkbcommon/xkbcommon.h>

#include "layout.h"

namespace gd::xkb {
namespace {

// The modifiers a modifier map may name; every keymap has them, under these names.
constexpr std::array<std::string_view, 8> kRealModifiers{"Shift", "Lock", "Control", "Mod1",
                                                         "Mod2",  "Mod3", "Mod4",    "Mod5"};

std::string keysymName(xkb_keysym_t keysym) {
    char name[64];
    return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? name : "NoSymbol";
}

// The first layout that types V, else the first: with "ru,us" the Latin one, so that the paste
// keystroke is Ctrl and a key that types V, as the target reads our keyboard's one layout.
xkb_layout_index_t latinLayout(xkb_keymap* keymap) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap);
    for (xkb_layout_index_t index = 0; index < layouts; ++index)
        if (Layout(keymap, index).firstLevelKey(XKB_KEY_v))
            return index;
    return 0;
}

// The real modifiers the key sets while held.
std::vector<std::string_view> modifiersOf(xkb_keymap* layout, xkb_keycode_t code) {
    xkb_state* state = xkb_state_new(layout);
    if (!state)
        return {};
    xkb_state_update_key(state, code, XKB_KEY_DOWN);
    const xkb_mod_mask_t held = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
    xkb_state_unref(state);
    std::vector<std::string_view> names;
    for (const std::string_view real : kRealModifiers) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(layout, std::string(real).c_str());
        if (index < 32 && (held & (1u << index)))
            names.push_back(real);
    }
    return names;
}

} // namespace

std::string keymapSubset(xkb_keymap* layout, std::span<const std::uint32_t> keysyms) {
    const Layout chosen(layout, latinLayout(layout));
    std::set<xkb_keycode_t> codes;
    for (const std::uint32_t keysym : keysyms)
        if (const xkb_keycode_t code = chosen.firstLevelKey(keysym))
            codes.insert(code);
    std::string keycodes, symbols, modifierMap;
    for (const xkb_keycode_t code : codes) {
        const char* name = xkb_keymap_key_get_name(layout, code);
        if (!name)
            continue;
        const std::string key = std::string("<") + name + ">";
        keycodes += "  " + key + " = " + std::to_string(code) + ";\n";
        const xkb_keysym_t base = chosen.keysymAt(code, 0);
        const xkb_keysym_t shifted = chosen.keysymAt(code, 1);
        if (shifted == XKB_KEY_NoSymbol) {
            symbols +=
                "  key " + key + " { type = \"ONE_LEVEL\", [ " + keysymName(base) + " ] };\n";
        } else {
            const bool letter = shifted != base && xkb_keysym_to_upper(base) == shifted;
            symbols += "  key " + key + " { type = \"" + (letter ? "ALPHABETIC" : "TWO_LEVEL") +
                       "\", [ " + keysymName(base) + ", " + keysymName(shifted) + " ] };\n";
        }
        for (const std::string_view modifier : modifiersOf(layout, code))
            modifierMap += "  modifier_map " + std::string(modifier) + " { " + key + " };\n";
    }
    // GTK 3 never matches its key bindings against the keymap's highest key (with V there, a
    // GTK field ignores Ctrl+V): one more key above ours, without symbols.
    if (!codes.empty() && *codes.rbegin() < 255) {
        const xkb_keycode_t spare = *codes.rbegin() + 1;
        const char* name = xkb_keymap_key_get_name(layout, spare);
        keycodes += "  <" + (name ? std::string(name) : "I" + std::to_string(spare)) +
                    "> = " + std::to_string(spare) + ";\n";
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

} // namespace gd::xkb

// The keymap our virtual keyboard brings to the seat holds only the keys a keystroke of ours
// needs, each as the layout has it: same keycode, same two levels, same modifier.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <xkbcommon/xkbcommon.h>

#include "keymap_subset.h"
#include "layout.h"
#include "virtual_key_keysyms.h"

namespace gd::xkb {
namespace {

struct Keymaps {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> layout{nullptr, &xkb_keymap_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> subset{nullptr, &xkb_keymap_unref};
    std::string subsetText;

    Keymaps(const char* layoutName, const char* variant) {
        const xkb_rule_names names{nullptr, nullptr, layoutName, variant, nullptr};
        layout.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!layout)
            return;
        subsetText = keymapSubset(layout.get(), deliveryKeysyms());
        subset.reset(xkb_keymap_new_from_string(context.get(), subsetText.c_str(),
                                                XKB_KEYMAP_FORMAT_TEXT_V1,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
};

xkb_keysym_t symbolOf(xkb_keymap* keymap, xkb_keycode_t code, xkb_mod_mask_t held,
                      xkb_layout_index_t layout = 0) {
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                                 &xkb_state_unref);
    xkb_state_update_mask(state.get(), held, 0, 0, 0, 0, layout);
    return xkb_state_key_get_one_sym(state.get(), code);
}

xkb_mod_mask_t modifiersSetBy(xkb_keymap* keymap, xkb_keycode_t code) {
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                                 &xkb_state_unref);
    xkb_state_update_key(state.get(), code, XKB_KEY_DOWN);
    return xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED);
}

struct Layouts {
    const char* layouts;
    const char* variants;
    xkb_layout_index_t latin; // the layout the subset takes its keys from

    friend void PrintTo(const Layouts& l, std::ostream* os) {
        *os << l.layouts << " " << l.variants;
    }
};

class KeymapSubset : public testing::TestWithParam<Layouts> {};

TEST_P(KeymapSubset, HasOurKeysAsTheLayoutHasThem) {
    Keymaps keymaps(GetParam().layouts, GetParam().variants);
    ASSERT_TRUE(keymaps.layout);
    ASSERT_TRUE(keymaps.subset) << keymaps.subsetText;
    xkb_keymap* layout = keymaps.layout.get();
    xkb_keymap* subset = keymaps.subset.get();
    const xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(layout, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t control = 1u << xkb_keymap_mod_get_index(layout, XKB_MOD_NAME_CTRL);
    // The layout the subset is taken from: the first that types V (with "ru,us", US).
    const xkb_layout_index_t latin = GetParam().latin;
    for (const std::uint32_t keysym : deliveryKeysyms()) {
        const xkb_keycode_t code = Layout(layout, latin).firstLevelKey(keysym);
        char name[64];
        xkb_keysym_get_name(keysym, name, sizeof name);
        SCOPED_TRACE(name);
        EXPECT_EQ(Layout(subset, 0).firstLevelKey(keysym), code);
        if (code == 0)
            continue;
        for (const xkb_mod_mask_t held : {0u, shift, control, control | shift})
            EXPECT_EQ(symbolOf(subset, code, held), symbolOf(layout, code, held, latin)) << held;
        EXPECT_EQ(modifiersSetBy(subset, code), modifiersSetBy(layout, code));
    }
    // Nothing else: a key we never press is not there.
    EXPECT_EQ(Layout(subset, 0).firstLevelKey(XKB_KEY_BackSpace), 0u);
    EXPECT_NE(Layout(layout, 0).firstLevelKey(XKB_KEY_BackSpace), 0u);
}

// GTK 3 ignores a binding on the keymap's highest key: none of ours is there.
TEST_P(KeymapSubset, ItsHighestKeyIsASpareOne) {
    Keymaps keymaps(GetParam().layouts, GetParam().variants);
    ASSERT_TRUE(keymaps.subset);
    xkb_keymap* subset = keymaps.subset.get();
    xkb_keycode_t highest = 0;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(subset);
         code <= xkb_keymap_max_keycode(subset); ++code)
        if (xkb_keymap_key_get_name(subset, code))
            highest = code;
    const xkb_keysym_t* symbols = nullptr;
    EXPECT_EQ(xkb_keymap_key_get_syms_by_level(subset, highest, 0, 0, &symbols), 0);
    for (const std::uint32_t keysym : deliveryKeysyms())
        EXPECT_LT(Layout(subset, 0).firstLevelKey(keysym), highest) << keysym;
}

TEST_P(KeymapSubset, IsAFractionOfTheLayout) {
    Keymaps keymaps(GetParam().layouts, GetParam().variants);
    ASSERT_TRUE(keymaps.subset);
    char* layoutText = xkb_keymap_get_as_string(keymaps.layout.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    char* subsetText = xkb_keymap_get_as_string(keymaps.subset.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    EXPECT_LT(std::string(subsetText).size() * 5, std::string(layoutText).size());
    free(subsetText);
    free(layoutText);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeymapSubset,
                         testing::Values(Layouts{"us", "", 0}, Layouts{"us", "dvorak", 0},
                                         Layouts{"fr", "", 0}, Layouts{"de", "", 0},
                                         Layouts{"tr", "", 0}, Layouts{"tr", "f", 0},
                                         Layouts{"ru", "", 0},
                                         // Russian first: Ctrl+V must still be a key of ours.
                                         Layouts{"ru,us", ",", 1}),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.layouts) + info.param.variants;
                             for (char& c : name)
                                 c = (c == ',') ? '_' : c;
                             return name;
                         });

} // namespace
} // namespace gd::xkb

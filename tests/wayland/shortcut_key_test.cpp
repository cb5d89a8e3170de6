// The hotkeys as KWin's global shortcuts are written for each layout: what KWin matches is the
// Qt key of what the key types, so a combination registered otherwise is never pressed.
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <xkbcommon/xkbcommon.h>

#include "shortcut_key.h"

namespace gd::wayland {
namespace {

struct Case {
    const char* layout; // several, comma-separated, make one keymap
    HotkeyModifiers modifiers;
    VirtualKey key;
    int expected;            // 0: no key of the layout types it
    std::uint32_t group = 0; // the layout of the keymap that is current

    std::string name() const {
        std::string name = layout;
        std::replace(name.begin(), name.end(), ',', '_');
        if (group)
            name += "_group" + std::to_string(group);
        if (modifiers & MOD_CONTROL)
            name += "_Ctrl";
        if (modifiers & MOD_WIN)
            name += "_Super";
        if (modifiers & MOD_SHIFT)
            name += "_Shift";
        return name + "_" + char(key);
    }
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name(); }
};

constexpr int kCtrl = Qt::CTRL;
constexpr int kShift = Qt::SHIFT;
constexpr int kMeta = Qt::META;

class ShortcutKey : public testing::TestWithParam<Case> {};

TEST_P(ShortcutKey, IsWhatKWinMatches) {
    const Case& c = GetParam();
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ASSERT_NE(context, nullptr);
    const xkb_rule_names names{"evdev", "pc105", c.layout, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(keymap, nullptr) << c.layout;
    EXPECT_EQ(kglobalaccelKey(keymap, c.group, c.modifiers, c.key), c.expected)
        << c.layout << " group " << c.group << " modifiers " << c.modifiers << " key "
        << char(c.key);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShortcutKey,
    testing::Values(
        // US: Shift stays with a letter, and makes another key of a digit.
        Case{"us", MOD_WIN, 'C', kMeta | Qt::Key_C},
        Case{"us", MOD_WIN | MOD_SHIFT, 'C', kMeta | kShift | Qt::Key_C},
        Case{"us", MOD_CONTROL, '1', kCtrl | Qt::Key_1},
        Case{"us", MOD_CONTROL | MOD_SHIFT, '1', kCtrl | Qt::Key_Exclam},
        Case{"us", MOD_CONTROL | MOD_SHIFT, '8', kCtrl | Qt::Key_Asterisk},
        // French: the digit row types & é " unshifted and the digits with Shift.
        Case{"fr", MOD_CONTROL, '1', kCtrl | Qt::Key_Ampersand},
        Case{"fr", MOD_CONTROL | MOD_SHIFT, '1', kCtrl | Qt::Key_1},
        Case{"fr", MOD_CONTROL, '2', kCtrl | Qt::Key_Eacute},
        Case{"fr", MOD_WIN, 'C', kMeta | Qt::Key_C},
        // German: Shift+7 is the slash.
        Case{"de", MOD_CONTROL | MOD_SHIFT, '7', kCtrl | Qt::Key_Slash},
        // Turkish: the key of i types İ with Shift, which KWin names by its own code point.
        Case{"tr", MOD_WIN, 'I', kMeta | Qt::Key_I},
        Case{"tr", MOD_WIN | MOD_SHIFT, 'I', kMeta | kShift | 0x130},
        Case{"tr", MOD_WIN | MOD_SHIFT, 'S', kMeta | kShift | Qt::Key_S},
        // Russian has no Latin letter: KWin falls back to the one under the key; digits stay.
        Case{"ru", MOD_WIN, 'C', kMeta | Qt::Key_C},
        Case{"ru", MOD_WIN | MOD_SHIFT, 'G', kMeta | kShift | Qt::Key_G},
        Case{"ru", MOD_CONTROL, '5', kCtrl | Qt::Key_5},
        // Layouts switched inside one keymap: each combination as the current one writes it.
        Case{"us,fr", MOD_CONTROL | MOD_SHIFT, '1', kCtrl | Qt::Key_Exclam, 0},
        Case{"us,fr", MOD_CONTROL | MOD_SHIFT, '1', kCtrl | Qt::Key_1, 1},
        Case{"us,fr", MOD_CONTROL, '1', kCtrl | Qt::Key_Ampersand, 1},
        Case{"us,fr", MOD_CONTROL | MOD_SHIFT, '8', kCtrl | Qt::Key_8, 1},
        Case{"us,fr", MOD_CONTROL, '8', kCtrl | Qt::Key_Underscore, 1},
        Case{"fr,us", MOD_CONTROL | MOD_SHIFT, '8', kCtrl | Qt::Key_Asterisk, 1},
        Case{"us,de", MOD_CONTROL | MOD_SHIFT, '7', kCtrl | Qt::Key_Slash, 1},
        Case{"us,tr", MOD_WIN | MOD_SHIFT, 'I', kMeta | kShift | 0x130, 1},
        Case{"us,ru", MOD_WIN, 'C', kMeta | Qt::Key_C, 1},
        // A layout the keymap does not have.
        Case{"us", MOD_WIN, 'C', 0, 1}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name(); });

TEST(ShortcutKeyWithoutKeymap, IsNone) {
    EXPECT_EQ(kglobalaccelKey(nullptr, 0, MOD_WIN, 'C'), 0);
}

} // namespace
} // namespace gd::wayland

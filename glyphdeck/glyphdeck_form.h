#pragma once
// The configurable keypad's window: sixteen keys on a 4 x 4 grid under a menu bar of three menus.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "form_geometry.h"
#include "hotkey_table.h"
#include "virtual_keys.h"

namespace gd::glyphdeck {

inline constexpr const char* kApplicationTitle = "Glyphdeck International Version";
inline constexpr const char* kWindowCaption = "GDC";
inline constexpr int kKeyCount = 16;
inline constexpr int kKeysPerRow = 4;
inline constexpr int kRowCount = kKeyCount / kKeysPerRow;

// Designed screen position of the window's top-left corner; no centring, no saved position.
inline constexpr int kWindowLeft = 702;
inline constexpr int kWindowTop = 176;
inline constexpr Size kClientSize{126, 129};

inline constexpr int kKeySize = 30;
inline constexpr int kKeyPitch = 32; // a 2-pixel gap between keys

struct KeyDesign {
    const char* name; // component name, "TntButton1" ...
    Rect bounds;
};

inline constexpr KeyDesign keyDesign(int key) {
    constexpr const char* names[kKeyCount] = {
        "TntButton1",  "TntButton2",  "TntButton3",  "TntButton4",  "TntButton5",  "TntButton6",
        "TntButton7",  "TntButton8",  "TntButton9",  "TntButton10", "TntButton11", "TntButton12",
        "TntButton13", "TntButton14", "TntButton15", "TntButton16"};
    const int index = key - 1;
    return {
        names[index],
        {kKeyPitch * (index % kKeysPerRow), kKeyPitch * (index / kKeysPerRow), kKeySize, kKeySize}};
}

// Height of the part of the client area that holds the given number of key rows (1-4), keeping
// the designed margin under the last row.
inline constexpr int keyAreaHeight(int rows) {
    return kClientSize.height - kKeyPitch * (kRowCount - rows);
}

// The hidden staging edit through which a key's text reaches the clipboard; never shown.
inline constexpr Rect kStagingEdit{0, 128, 30, 21};

enum class MenuCommand { OpenLangFile, Exit, ListHotkeys, HideMenuBar, GlyphdeckHelp, About };

struct Shortcut {
    HotkeyModifiers modifiers; // 0 with key 0: none
    VirtualKey key;
};

struct MenuItemDesign {
    const char* name;    // component name
    const char* caption; // "&" marks the access letter
    Shortcut shortcut;
    MenuCommand command;
};

struct MenuDesign {
    const char* name;
    const char* caption;
    std::array<MenuItemDesign, 2> items;
};

inline constexpr std::array<MenuDesign, 3> kMenus{{
    {"File1",
     "File",
     {{{"OpenLangFile1", "&Open Lang File", {MOD_CONTROL, 'O'}, MenuCommand::OpenLangFile},
       {"Exit1", "E&xit", {MOD_CONTROL, 'X'}, MenuCommand::Exit}}}},
    {"Options1",
     "Options",
     {{{"ListShortcuts1", "&List Hotkeys", {MOD_CONTROL, 'L'}, MenuCommand::ListHotkeys},
       {"HideMenuBar1", "&Hide Menu Bar", {MOD_CONTROL, 'H'}, MenuCommand::HideMenuBar}}}},
    {"Help1",
     "Help",
     {{{"GlyphdeckHelp1", "Glyphdeck Help", {0, 0}, MenuCommand::GlyphdeckHelp},
       {"About1", "About", {0, 0}, MenuCommand::About}}}},
}};

// "Ctrl+O": the portable way of writing a shortcut, empty for none.
std::string shortcutText(Shortcut shortcut);

inline std::span<const HotkeyEntry> hotkeyTable() {
    return glyphdeckHotkeyTable();
}

} // namespace gd::glyphdeck

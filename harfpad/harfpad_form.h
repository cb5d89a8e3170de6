#pragma once
// The Turkish keypad's window: twelve keys in two columns, small letter left, capital right.
#include <array>
#include <span>
#include <string_view>

#include "form_geometry.h"
#include "hotkey_table.h"

namespace gd::harfpad {

inline constexpr const char* kApplicationTitle = "GLYPHDECK";
inline constexpr const char* kWindowCaption = "TR";
inline constexpr int kKeyCount = 12;

struct KeyDesign {
    const char* name; // component name, "Button1" ...
    Rect bounds;
    std::u16string_view caption;
};

inline constexpr std::array<KeyDesign, kKeyCount> kKeys{{
    {"Button1", {0, 0, 50, 40}, u"\u00E7"},     // ç
    {"Button2", {56, 0, 50, 40}, u"\u00C7"},    // Ç
    {"Button3", {0, 40, 50, 40}, u"\u011F"},    // ğ
    {"Button4", {56, 40, 50, 40}, u"\u011E"},   // Ğ
    {"Button5", {0, 80, 50, 40}, u"\u0131"},    // ı
    {"Button6", {56, 80, 50, 40}, u"\u0130"},   // İ
    {"Button7", {0, 120, 50, 40}, u"\u00F6"},   // ö
    {"Button8", {56, 120, 50, 40}, u"\u00D6"},  // Ö
    {"Button9", {0, 160, 50, 40}, u"\u00FC"},   // ü
    {"Button10", {56, 160, 50, 40}, u"\u00DC"}, // Ü
    {"Button11", {0, 200, 50, 41}, u"\u015F"},  // ş
    {"Button12", {56, 200, 50, 41}, u"\u015E"}, // Ş
}};

// The designed client area is 104 x 239, two pixels short of the keys in each direction, which
// put scroll bars over them; the window is sized to fit its keys instead.
inline constexpr Size kClientSize{106, 241};

// The hidden staging edit: never shown, never in the tab chain.
inline constexpr Rect kStagingEdit{112, 0, 49, 24};
inline constexpr std::u16string_view kStagingInitialText = u"Edit1";

inline std::span<const HotkeyEntry> hotkeyTable() {
    return harfpadHotkeyTable();
}

} // namespace gd::harfpad

/*
 * Holds the two fixed hotkey tables and hands them out as spans. The arrays live as long as the
 * program, so a caller may keep a span without owning anything.
 */
#include "hotkey_table.h"

#include <array>

namespace gd {
namespace {

constexpr HotkeyModifiers kCtrl = MOD_CONTROL;
constexpr HotkeyModifiers kCtrlShift = MOD_CONTROL | MOD_SHIFT;
constexpr HotkeyModifiers kWin = MOD_WIN;
constexpr HotkeyModifiers kWinShift = MOD_WIN | MOD_SHIFT;

// The codes 0x31 to 0x38 are the digits 1 to 8. Digit 3 (0x33) gives key 2*3-1 = 5 with Ctrl and 6
// with Shift added. Names must differ within a table: equal names give the same global atom on
// Windows, and one press would then click both entries.
constexpr std::array<HotkeyEntry, 16> kGlyphdeck{{
    {"Hotkey1", kCtrl, 0x31, 1},
    {"Hotkey2", kCtrlShift, 0x31, 2},
    {"Hotkey3", kCtrl, 0x32, 3},
    {"Hotkey4", kCtrlShift, 0x32, 4},
    {"Hotkey5", kCtrl, 0x33, 5},
    {"Hotkey6", kCtrlShift, 0x33, 6},
    {"Hotkey7", kCtrl, 0x34, 7},
    {"Hotkey8", kCtrlShift, 0x34, 8},
    {"Hotkey9", kCtrl, 0x35, 9},
    {"Hotkey10", kCtrlShift, 0x35, 10},
    {"Hotkey11", kCtrl, 0x36, 11},
    {"Hotkey12", kCtrlShift, 0x36, 12},
    {"Hotkey13", kCtrl, 0x37, 13},
    {"Hotkey14", kCtrlShift, 0x37, 14},
    {"Hotkey15", kCtrl, 0x38, 15},
    {"Hotkey16", kCtrlShift, 0x38, 16},
}};

// Letter codes equal their capital ASCII letters, so 0x43 is C. S comes last, not in alphabetical
// place, and so clicks keys 11 and 12.
constexpr std::array<HotkeyEntry, 12> kHarfpad{{
    {"Hotkey1", kWin, 0x43, 1},
    {"Hotkey2", kWinShift, 0x43, 2}, // C: ç Ç
    {"Hotkey3", kWin, 0x47, 3},
    {"Hotkey4", kWinShift, 0x47, 4}, // G: ğ Ğ
    {"Hotkey5", kWin, 0x49, 5},
    {"Hotkey6", kWinShift, 0x49, 6}, // I: ı İ
    {"Hotkey7", kWin, 0x4F, 7},
    {"Hotkey8", kWinShift, 0x4F, 8}, // O: ö Ö
    {"Hotkey9", kWin, 0x55, 9},
    {"Hotkey10", kWinShift, 0x55, 10}, // U: ü Ü
    {"Hotkey11", kWin, 0x53, 11},
    {"Hotkey12", kWinShift, 0x53, 12}, // S: ş Ş
}};

} // namespace

std::span<const HotkeyEntry> glyphdeckHotkeyTable() {
    return kGlyphdeck;
}
std::span<const HotkeyEntry> harfpadHotkeyTable() {
    return kHarfpad;
}

} // namespace gd

#pragma once
// The two programs' global hotkeys: entry n clicks key n.
#include <span>

#include "virtual_keys.h"

namespace gd {

struct HotkeyEntry {
    const char* atomName;
    HotkeyModifiers modifiers;
    VirtualKey key;
    int keyNumber; // 1-based key that the entry clicks
};

// Ctrl+digit d clicks key 2d-1, Ctrl+Shift+digit d key 2d (main-row digits 1-8).
std::span<const HotkeyEntry> glyphdeckHotkeyTable();
// Win+letter clicks the small letter, Win+Shift+letter its capital: C G I O U S.
std::span<const HotkeyEntry> harfpadHotkeyTable();

} // namespace gd

#pragma once
// The key vocabulary the core speaks: Windows virtual-key codes, the shift-state byte and the
// RegisterHotKey modifier flags. Front ends translate these to their platform's terms.
#include <cstdint>

namespace gd {

using VirtualKey = std::uint16_t;

inline constexpr VirtualKey VK_TAB = 0x09;
inline constexpr VirtualKey VK_SHIFT = 0x10;
inline constexpr VirtualKey VK_CONTROL = 0x11;
inline constexpr VirtualKey VK_MENU = 0x12; // Alt
inline constexpr VirtualKey VK_V = 0x56;

// Shift state: bit 0 Shift, bit 1 Alt, bit 2 Ctrl; bits 3-7 mean nothing.
using ShiftState = std::uint8_t;
inline constexpr ShiftState SHIFT_BIT_SHIFT = 0;
inline constexpr ShiftState SHIFT_BIT_ALT = 1;
inline constexpr ShiftState SHIFT_BIT_CTRL = 2;
inline constexpr ShiftState ssShift = 1u << SHIFT_BIT_SHIFT;
inline constexpr ShiftState ssAlt = 1u << SHIFT_BIT_ALT;
inline constexpr ShiftState ssCtrl = 1u << SHIFT_BIT_CTRL;

// keybd_event flags.
inline constexpr std::uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;

// RegisterHotKey modifier flags.
using HotkeyModifiers = std::uint32_t;
inline constexpr HotkeyModifiers MOD_ALT = 0x0001;
inline constexpr HotkeyModifiers MOD_CONTROL = 0x0002;
inline constexpr HotkeyModifiers MOD_SHIFT = 0x0004;
inline constexpr HotkeyModifiers MOD_WIN = 0x0008;

} // namespace gd

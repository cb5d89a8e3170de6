#pragma once
// The few X keysyms the front end speaks, and the virtual-key codes of the core mapped onto them.
#include <cstdint>

#include "virtual_keys.h"

namespace gd::x11 {

using Keysym = std::uint32_t;

inline constexpr Keysym XK_v_ = 'v';
inline constexpr Keysym XK_Tab_ = 0xff09;
inline constexpr Keysym XK_Insert_ = 0xff63;
inline constexpr Keysym XK_Shift_L_ = 0xffe1;
inline constexpr Keysym XK_Shift_R_ = 0xffe2;
inline constexpr Keysym XK_Control_L_ = 0xffe3;
inline constexpr Keysym XK_Control_R_ = 0xffe4;
inline constexpr Keysym XK_Meta_L_ = 0xffe7;
inline constexpr Keysym XK_Meta_R_ = 0xffe8;
inline constexpr Keysym XK_Alt_L_ = 0xffe9;
inline constexpr Keysym XK_Alt_R_ = 0xffea;
inline constexpr Keysym XK_Super_L_ = 0xffeb;
inline constexpr Keysym XK_Super_R_ = 0xffec;
inline constexpr Keysym XK_Num_Lock_ = 0xff7f;

// Letters map to their small keysym (the key, not the character), digits to the main row,
// modifiers to their left-hand key, as MapVirtualKey does. 0 where there is none.
Keysym keysymForVirtualKey(VirtualKey code);

} // namespace gd::x11

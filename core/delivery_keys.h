#pragma once
// Every key a delivery presses: the keys of the paste keystrokes (paste_keystroke.h), Tab of
// the Alt+Tab that returns to the previous window, and the modifiers their shift states hold
// (post_key.h). A keyboard of the program's own needs these and no other key.
#include <array>

#include "paste_keystroke.h"

namespace gd {

inline constexpr std::array<VirtualKey, 6> kDeliveryKeys{VK_SHIFT, VK_CONTROL, VK_MENU,
                                                         VK_TAB,   kCtrlV.key, kShiftInsert.key};

} // namespace gd

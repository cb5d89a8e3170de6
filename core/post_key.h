#pragma once
#include "key_injector.h"

namespace gd {

// Presses and releases one key with the modifiers of the shift state held around it:
// Ctrl, Shift, Alt down in that order, the key down and up, then the modifiers up in reverse.
void PostKeyEx32(KeyInjector& injector, VirtualKey key, ShiftState shift, bool extended);

} // namespace gd

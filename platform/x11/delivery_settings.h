#pragma once
// Delivery timing on X11: the core's defaults, a paced Alt+Tab, and overrides from the environment
// for tests and benchmarks:
// GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS, GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS,
// GLYPHDECK_ACTIVATION_TIMEOUT_MS, GLYPHDECK_ALT_TAB_PACE_MS (whole milliseconds, 0 to 10000).
#include "delivery.h"

namespace gd::x11 {

// A window manager has to take the keyboard for its switcher before Tab comes up, or the grab
// that Alt+Tab started ends with it and no switch happens. openbox, reading every window's icon
// the first time its switcher opens, missed one in three switches paced at 20 ms and one in
// twenty at 50 ms; none in forty at 100 ms.
inline constexpr int kX11AltTabPaceMs = 100;

DeliveryTiming x11DeliveryTiming();

} // namespace gd::x11

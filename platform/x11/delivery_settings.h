#pragma once
// Delivery timing on X11: the core's defaults, paced Alt+Tab for the window managers that drop
// back-to-back events, and overrides from the environment for tests and benchmarks:
// GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS, GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS,
// GLYPHDECK_ACTIVATION_TIMEOUT_MS, GLYPHDECK_ALT_TAB_PACE_MS (whole milliseconds, 0 to 10000).
#include "delivery.h"

namespace gd::x11 {

inline constexpr int kX11AltTabPaceMs = 20;

DeliveryTiming x11DeliveryTiming();

} // namespace gd::x11

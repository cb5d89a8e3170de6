#pragma once
// Delivery timing on Windows: the core's defaults, with overrides from the environment for tests
// and benchmarks: GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS, GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS,
// GLYPHDECK_ACTIVATION_TIMEOUT_MS, GLYPHDECK_ALT_TAB_PACE_MS (whole milliseconds, 0 to 10000).
#include "delivery.h"

namespace gd::win32 {

DeliveryTiming deliveryTiming();

} // namespace gd::win32

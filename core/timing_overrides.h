#pragma once
// Delivery timings overridden from the environment, for tests and benchmarks:
// GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS, GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS,
// GLYPHDECK_ACTIVATION_TIMEOUT_MS, GLYPHDECK_ALT_TAB_PACE_MS, GLYPHDECK_EARLIER_PRESS_TIMEOUT_MS,
// GLYPHDECK_KEYBOARD_GRAB_TIMEOUT_MS (whole milliseconds, 0 to 10000; anything else is ignored).
#include <functional>

#include "delivery.h"

namespace gd {

// The value of an environment variable, nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

DeliveryTiming withTimingOverrides(DeliveryTiming timing, const EnvironmentLookup& lookup);

} // namespace gd

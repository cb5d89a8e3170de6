#pragma once
// Delivery timings overridden from the environment, for tests and benchmarks: one
// GLYPHDECK_..._MS variable per DeliveryTiming field, whole milliseconds from 0 to 10000; anything
// else is ignored. They are listed in docs/architecture.md.
#include <functional>

#include "delivery.h"

namespace gd {

// The value of an environment variable, nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

DeliveryTiming withTimingOverrides(DeliveryTiming timing, const EnvironmentLookup& lookup);

} // namespace gd

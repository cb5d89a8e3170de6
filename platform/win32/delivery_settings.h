#pragma once
// Delivery timing on Windows: the core's defaults with the environment's overrides
// (core/timing_overrides.h).
#include "delivery.h"

namespace gd::win32 {

DeliveryTiming deliveryTiming();

} // namespace gd::win32

#include "delivery_settings.h"

#include <cstdlib>

#include "timing_overrides.h"

namespace gd::x11 {

DeliveryTiming x11DeliveryTiming() {
    DeliveryTiming timing;
    timing.altTabPaceMs = kX11AltTabPaceMs;
    return withTimingOverrides(timing, [](const char* name) { return std::getenv(name); });
}

} // namespace gd::x11

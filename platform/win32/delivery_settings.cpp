/*
 * Starts from value-initialised settings and looks each override up with std::getenv.
 */
#include "delivery_settings.h"

#include <cstdlib>

#include "timing_overrides.h"

namespace gd::win32 {

DeliveryTiming deliveryTiming() {
    return withTimingOverrides({}, [](const char* name) { return std::getenv(name); });
}

} // namespace gd::win32

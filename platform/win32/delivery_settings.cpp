#include "delivery_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace gd::win32 {
namespace {

void override(const char* name, int& value) {
    const char* text = std::getenv(name);
    if (!text)
        return;
    int parsed = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, parsed);
    if (error == std::errc{} && stop == end && parsed >= 0 && parsed <= 10000)
        value = parsed;
}

} // namespace

DeliveryTiming deliveryTiming() {
    DeliveryTiming timing;
    override("GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS", timing.clipboardFetchTimeoutMs);
    override("GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS", timing.modifierReleaseTimeoutMs);
    override("GLYPHDECK_ACTIVATION_TIMEOUT_MS", timing.activationTimeoutMs);
    override("GLYPHDECK_ALT_TAB_PACE_MS", timing.altTabPaceMs);
    return timing;
}

} // namespace gd::win32

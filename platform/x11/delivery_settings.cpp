/*
 * Builds the timing sets for plain and bridged X11 delivery, and reads how long typing keys are
 * kept. Built-in values are set first, because the environment overrides are applied on top of
 * them.
 */
#include "delivery_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "timing_overrides.h"

namespace gd::x11 {

DeliveryTiming x11DeliveryTiming() {
    DeliveryTiming timing;
    timing.altTabPaceMs = kX11AltTabPaceMs;
    return withTimingOverrides(timing, [](const char* name) { return std::getenv(name); });
}

DeliveryTiming bridgedDeliveryTiming() {
    DeliveryTiming timing;
    timing.altTabPaceMs = kX11AltTabPaceMs;
    timing.clipboardFetchTimeoutMs = kBridgedLagBoundMs;
    timing.modifierReleaseTimeoutMs = kBridgedLagBoundMs;
    return withTimingOverrides(timing, [](const char* name) { return std::getenv(name); });
}

} // namespace gd::x11

namespace gd::x11 {

int x11TypingKeysKeptMs() {
    const char* text = std::getenv("GLYPHDECK_TYPING_KEYS_KEPT_MS");
    int value = 0;
    if (!text)
        return kTypingKeysKeptMs;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole string has to be a number in range: "1500" gives 1500, while "1500ms", "+5",
    // "60001" and an empty value all give the default of 2000.
    return error == std::errc{} && stop == end && value >= 0 && value <= 60000 ? value
                                                                               : kTypingKeysKeptMs;
}

} // namespace gd::x11

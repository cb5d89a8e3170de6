/*
 * Replaces delivery timings with the values the lookup returns, working on a by-value copy so the
 * caller's timings stay unchanged. Each field is handled on its own, so one rejected value does
 * not affect the others.
 */
#include "timing_overrides.h"

#include <charconv>
#include <cstring>

namespace gd {
namespace {

void override(const char* text, int& value) {
    if (!text)
        return;
    int parsed = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, parsed);
    // The whole text has to parse: "250" is taken, while "250ms", an empty text and "10001" leave
    // the value as it was.
    if (error == std::errc{} && stop == end && parsed >= 0 && parsed <= 10000)
        value = parsed;
}

} // namespace

DeliveryTiming withTimingOverrides(DeliveryTiming timing, const EnvironmentLookup& lookup) {
    override(lookup("GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS"), timing.clipboardFetchTimeoutMs);
    override(lookup("GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS"), timing.modifierReleaseTimeoutMs);
    override(lookup("GLYPHDECK_ACTIVATION_TIMEOUT_MS"), timing.activationTimeoutMs);
    override(lookup("GLYPHDECK_ALT_TAB_PACE_MS"), timing.altTabPaceMs);
    override(lookup("GLYPHDECK_EARLIER_PRESS_TIMEOUT_MS"), timing.earlierPressTimeoutMs);
    override(lookup("GLYPHDECK_KEYBOARD_GRAB_TIMEOUT_MS"), timing.keyboardGrabTimeoutMs);
    override(lookup("GLYPHDECK_TYPED_KEYS_MODIFIER_WAIT_MS"), timing.typedKeysModifierWaitMs);
    return timing;
}

} // namespace gd

/*
 * Turns one key and its shift state into a run of sendKeyEvent calls on the injector. One table
 * drives both modifier loops under the same test, so a modifier pressed before the key is also
 * released after it.
 */
#include "post_key.h"

#include <array>

namespace gd {
namespace {

struct ModifierKey {
    std::uint8_t bit;
    std::uint8_t vk;
};

// Press order; releases walk it backwards.
constexpr std::array<ModifierKey, 3> kModifierTable{{
    {SHIFT_BIT_CTRL, VK_CONTROL},
    {SHIFT_BIT_SHIFT, VK_SHIFT},
    {SHIFT_BIT_ALT, VK_MENU},
}};

bool inShiftState(ShiftState shift, std::uint8_t bit) {
    // A shift-state byte has no bit above 7, so a larger number counts as not set.
    return bit <= 7 && (shift >> bit) & 1u;
}

std::uint8_t scanOf(KeyInjector& injector, VirtualKey code) {
    return static_cast<std::uint8_t>(injector.scanCodeOf(code) & 0xFF);
}

} // namespace

void PostKeyEx32(KeyInjector& injector, VirtualKey key, ShiftState shift, bool extended) {
    for (const auto& m : kModifierTable)
        if (inShiftState(shift, m.bit))
            injector.sendKeyEvent(m.vk, scanOf(injector, m.vk), 0);

    // The event carries only the low byte of the key, while the scan code is looked up from the
    // full value.
    const auto vk = static_cast<std::uint8_t>(key & 0xFF);
    const std::uint32_t flags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
    injector.sendKeyEvent(vk, scanOf(injector, key), flags);
    injector.sendKeyEvent(vk, scanOf(injector, key), flags | KEYEVENTF_KEYUP);

    // For V with ssCtrl | ssShift the whole run is Ctrl down, Shift down, V down, V up, Shift up,
    // Ctrl up.
    for (auto it = kModifierTable.rbegin(); it != kModifierTable.rend(); ++it)
        if (inShiftState(shift, it->bit))
            injector.sendKeyEvent(it->vk, scanOf(injector, it->vk), KEYEVENTF_KEYUP);
}

} // namespace gd

#include "held_modifiers.h"

#include "key_state.h"
#include "modifier_probe.h"

namespace gd::wayland {

std::unique_ptr<HeldModifiers> openHeldModifiers(Connection& connection, KeyDevice& keyboard,
                                                 std::function<void()> answered,
                                                 std::function<void(std::string_view)> trace) {
    // KWin 6 tells the modifiers held directly; its shortcuts no longer fire for a key of ours
    // pressed under the user's modifiers. KWin 5 offers no such state: there the probe answers.
    if (auto state = KeyState::open(connection, trace)) {
        if (trace)
            trace("modifier check: KWin's key states");
        return state;
    }
    auto probe = ModifierProbe::open(keyboard, std::move(answered), trace);
    if (probe && trace)
        trace("modifier check: a shortcut probe through kglobalaccel");
    return probe;
}

} // namespace gd::wayland

#pragma once
// Whether the user still holds a modifier that would join our Ctrl+V, where our keys share the
// seat's keyboard state (KWin keeps one for all keyboards) and no unfocused client is told that
// state by the seat. KWin is asked in one of two ways, chosen by what it offers this program:
// its key states (org_kde_kwin_keystate version 5, key_state.h), which name the modifiers held,
// and else a probe through kglobalaccel (modifier_probe.h).
#include <functional>
#include <memory>
#include <string_view>

namespace gd::wayland {

class Connection;
class KeyDevice;

class HeldModifiers {
  public:
    virtual ~HeldModifiers() = default;
    // False once the compositor has answered that no Shift, Alt, Super or AltGr is held; true
    // while one is, or the answer has yet to come (the question goes out on the next flush).
    // Each answer that none is held serves one paste; the delivery is poked when another
    // answer may have come.
    virtual bool held() = 0;
};

// The way the compositor offers, traced by its name; null where neither answers. answered runs
// when held() may give another answer.
std::unique_ptr<HeldModifiers> openHeldModifiers(Connection& connection, KeyDevice& keyboard,
                                                 std::function<void()> answered,
                                                 std::function<void(std::string_view)> trace);

} // namespace gd::wayland

#include "unheard_press.h"

namespace gd::x11 {

bool UnheardPress::holds(const PressTurns& turns, XWindow own, std::uint32_t press) {
    if (!press_ || press_->press != press)
        return false;
    // Once the other keypad has read its press, its announcement says whether it came first.
    // Where no other keypad runs, the grab was another program's (a window manager's).
    if (!turns.unreadPressMayWait(own, press_->previous)) {
        press_.reset();
        return false;
    }
    return true;
}

} // namespace gd::x11

#pragma once
// A press of ours read after another program's keyboard grab began: the grab may have been
// another keypad's, reading a press it has not announced yet. Until a keypad has read a press
// between our previous one and it, it waits as if another keypad had announced an earlier press
// (the delivery bounds that wait).
#include <cstdint>
#include <optional>

#include "keypad_properties.h"

namespace gd::x11 {

class UnheardPress {
  public:
    // previous: our press read before it (0: none).
    void read(std::uint32_t previous, std::uint32_t press) { press_ = Press{previous, press}; }
    // The press still waits for another keypad's announcement; forgotten once that is heard.
    bool holds(const PressTurns& turns, XWindow own, std::uint32_t press);
    // holds() reads the turns for this press.
    bool reads(std::uint32_t press) const { return press_ && press_->press == press; }

  private:
    struct Press {
        std::uint32_t previous;
        std::uint32_t press;
    };
    std::optional<Press> press_;
};

} // namespace gd::x11

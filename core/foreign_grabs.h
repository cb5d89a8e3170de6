#pragma once
// Whether another program's keyboard grab began between two of our hotkey presses. A hotkey of
// another keypad grabs the keyboard when pressed, which the window system tells every program
// that watches for it (X11: focus moving to the root for the grab and back); our own press comes
// right after our own grab began, with nothing in between. A grab that no press of ours follows is
// another program's: most likely another keypad whose press came before ours, and which may not
// have got to it yet on a busy machine. Nothing here says which keys were pressed.
#include <cstdint>
#include <optional>

namespace gd {

class ForeignGrabs {
  public:
    // A grab on the root began or ended; nowMs: a monotonic clock.
    void grabBegan(std::int64_t nowMs);
    void grabEnded();
    // One of our hotkeys was pressed: was another program's grab seen since our previous press,
    // lately enough (a menu opened a while ago says nothing about this press)?
    bool ourPress(std::int64_t nowMs);

  private:
    static constexpr std::int64_t kRecentMs = 1000;
    std::optional<std::int64_t> open_;    // a grab began that no press of ours followed yet
    std::optional<std::int64_t> foreign_; // when the latest grab of another program began
};

} // namespace gd

#pragma once
// Keypads take turns in the order their hotkeys were pressed. Each keypad with presses still to
// deliver keeps one entry in a property of the root window: its window and the X server time of
// its earliest such press. Another keypad holding a later press waits for that entry to go. The
// list is rewritten with the server grabbed, so that two keypads never write over each other's
// entry; the entry of a keypad that died is dropped once its window is gone.
#include <cstdint>
#include <utility>
#include <vector>

#include "root_window.h"

struct xcb_connection_t;

namespace gd::x11 {

class PressTurns {
  public:
    PressTurns(xcb_connection_t* connection, const RootWindow& root);
    PressTurns(const PressTurns&) = delete;
    PressTurns& operator=(const PressTurns&) = delete;

    // Our entry: own window, earliest press still to deliver (0: none, the entry goes). The
    // caller holds the server grabbed.
    void announce(XWindow own, std::uint32_t earliestPress);
    // Takes our entry away (the caller holds the server grabbed).
    void withdraw() { announce(own_, 0); }
    // Another keypad's announced press came before this one of ours.
    bool earlierElsewhere(XWindow own, std::uint32_t press) const;
    // A property change that may be another keypad's entry coming or going.
    bool changed(XWindow window, XAtom property) const {
        return window == root_.root() && property == atom_;
    }

  private:
    using Entry = std::pair<XWindow, std::uint32_t>;
    std::vector<Entry> entries() const;

    xcb_connection_t* connection_;
    const RootWindow& root_;
    XAtom atom_;
    XWindow own_ = 0;
};

} // namespace gd::x11

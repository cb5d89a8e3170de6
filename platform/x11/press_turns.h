#pragma once
// Keypads take turns in the order their hotkeys were pressed. Each running keypad keeps one entry
// in a property of the root window: its window, the X server time of its earliest press still to
// deliver (0: none) and that of the latest press it has read. Another keypad holding a later press
// waits for the earliest to go. The list is rewritten with the server grabbed, so that two keypads
// never write over each other's entry; the entry of a keypad that died is dropped once its window
// is gone.
//
// A keypad alone takes no turns: it writes its entry when it starts, so that the next keypad knows
// of it, and rewrites it only while another keypad has one. Each change of the list is read again
// (refresh()), which is how a keypad learns that another came.
#include <cstdint>
#include <vector>

#include "root_window.h"

struct xcb_connection_t;

namespace gd::x11 {

class PressTurns {
  public:
    PressTurns(xcb_connection_t* connection, const RootWindow& root);
    PressTurns(const PressTurns&) = delete;
    PressTurns& operator=(const PressTurns&) = delete;

    // Our entry: own window, earliest press still to deliver (0: none), latest press read. The
    // caller holds the server grabbed.
    void announce(XWindow own, std::uint32_t earliestPress, std::uint32_t latestRead);
    // Takes our entry away (the caller holds the server grabbed).
    void withdraw();
    // Another keypad has an entry, as of our last announcement or refresh().
    bool othersPresent() const { return othersPresent_; }
    // Reads the list again after it changed, while we know of no other keypad; true when
    // another has come.
    bool refresh();
    // Another keypad's announced press came before this one of ours.
    bool earlierElsewhere(XWindow own, std::uint32_t press) const;
    // Another keypad runs, and none has read a press that came after this one yet (keypads read
    // their presses in order, and announce a press as pending from the moment they read it).
    bool unreadPressMayWait(XWindow own, std::uint32_t after) const;
    // A property change that may be another keypad's entry coming or going.
    bool changed(XWindow window, XAtom property) const {
        return window == root_.root() && property == atom_;
    }

  private:
    struct Entry {
        XWindow window;
        std::uint32_t earliestPending;
        std::uint32_t latestRead;
    };
    std::vector<Entry> entries() const;
    void write(const std::vector<Entry>& list);

    xcb_connection_t* connection_;
    const RootWindow& root_;
    XAtom atom_;
    XWindow own_ = 0;
    bool othersPresent_ = false;
};

} // namespace gd::x11

#pragma once
// The turns between the keypads on one display (see PressTurns): our entry, announced as presses
// are read and delivered, and whether another keypad's press, announced or not yet heard of,
// came before one of ours.
#include <QTimer>
#include <cstdint>
#include <optional>
#include <utility>

#include "unheard_press.h"

class QWidget;

namespace gd::x11 {

class X11Session;

class KeypadTurns {
  public:
    // fetchBoundMs: how long an announcement may wait for the paste's fetch.
    KeypadTurns(QWidget& window, X11Session& session, int fetchBoundMs);

    // Tells the other keypads that this one runs, before its first press.
    void join();
    // A hotkey press read (its X server time), before it is handled; afterAnotherGrab: another
    // program's keyboard grab began since our previous press.
    void pressRead(std::uint32_t time, bool afterAnotherGrab);
    void pressHandled();
    // Our earliest press still to be delivered, as the delivery tells it (0: none).
    void announceEarliestPress(std::uint32_t time);
    // The keypads' turns changed: another keypad may have come, which is told our presses from
    // then on.
    void changed();
    // Our keys have gone out: an announcement kept back for them is made now, or, while the
    // paste's fetch of our copy is awaited, once it is done (fetchDone()) or at the latest after
    // the bound on the fetch.
    void keysSent(bool fetchAwaited);
    // The paste's fetch was answered, or will not come to us.
    void fetchDone();
    // An announcement waits for the paste's fetch.
    bool waitsForFetch() const { return afterFetch_.isActive(); }

    bool earlierPressElsewhere(std::uint32_t time) const;
    bool earlierPressMayBeUnheard(std::uint32_t time);

  private:
    // Our entry among the turns, written only while another keypad has one.
    void announce();

    QWidget& window_;
    X11Session& session_;
    std::uint32_t earliestPending_ = 0;  // as announced
    std::uint32_t deliveryEarliest_ = 0; // as the delivery last told
    std::uint32_t latestRead_ = 0;
    // What our last announcement wrote, while no change of the turns was heard since (ours
    // included): the same entry again would change nothing.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> written_;
    // An announcement made while our keys wait to go out goes after them: it reads and writes the
    // turns, and telling the other keypads later that a press was delivered only makes them wait
    // a little longer.
    bool keptBack_ = false;
    // Made after the paste's fetch instead: the announcement holds the server for a round trip,
    // which would hold up the target's requests, and the other keypads wait for our paste mark
    // to go anyway, which goes with the fetch.
    QTimer afterFetch_;
    UnheardPress unheard_; // our press read after another program's keyboard grab
};

} // namespace gd::x11

#include "keypad_turns.h"

#include <QWidget>

#include "x11_session.h"

namespace gd::x11 {

KeypadTurns::KeypadTurns(QWidget& window, X11Session& session, int fetchBoundMs)
    : window_(window), session_(session) {
    afterFetch_.setSingleShot(true);
    afterFetch_.setInterval(fetchBoundMs);
    QObject::connect(&afterFetch_, &QTimer::timeout, [this] { fetchDone(); });
}

void KeypadTurns::join() {
    session_.announcePresses(window_.winId(), 0, 0);
}

void KeypadTurns::pressRead(std::uint32_t time, bool afterAnotherGrab) {
    if (afterAnotherGrab)
        unheard_.read(latestRead_, time);
    latestRead_ = time;
    // Pending from now: the delivery announces it only once it has been handled, and the other
    // keypad must not take a read press for a delivered one.
    if (earliestPending_ == 0)
        earliestPending_ = time;
    // The delivery's questions about the desktop ride with the announcement's round trip.
    if (session_.pressTurns().othersPresent())
        session_.snapshot().ask();
    announce();
}

void KeypadTurns::pressHandled() {
    if (earliestPending_ != deliveryEarliest_) // the press queued no delivery
        announceEarliestPress(deliveryEarliest_);
}

void KeypadTurns::announceEarliestPress(std::uint32_t time) {
    deliveryEarliest_ = earliestPending_ = time;
    announce();
}

void KeypadTurns::announce() {
    if (!session_.pressTurns().othersPresent())
        return;
    // A press read and queued at once is announced pending when read, and again when queued.
    const std::pair entry{earliestPending_, latestRead_};
    if (written_ == entry)
        return;
    if (session_.injector().pending()) {
        keptBack_ = true;
        return;
    }
    keptBack_ = false;
    afterFetch_.stop();
    session_.announcePresses(window_.internalWinId(), earliestPending_, latestRead_);
    written_ = entry;
}

void KeypadTurns::keysSent(bool fetchAwaited) {
    if (!keptBack_)
        return;
    if (fetchAwaited)
        afterFetch_.start();
    else
        announce();
}

void KeypadTurns::fetchDone() {
    afterFetch_.stop();
    if (keptBack_)
        announce();
}

void KeypadTurns::changed() {
    written_.reset();
    if (session_.pressTurns().refresh())
        announce();
}

// Whose the clipboard is, and whether the other keypad's text waits for its paste, must be known
// as of a moment after the other keypad's press was seen delivered, when its copy and mark are in
// place: the turns are asked with the rest of the desktop, before it; read by themselves, the
// desktop is asked again after them.
bool KeypadTurns::earlierPressElsewhere(std::uint32_t time) const {
    const PressTurns& turns = session_.pressTurns();
    return turns.othersPresent() &&
           turns.earlierElsewhere(window_.internalWinId(), time, session_.snapshot().turns());
}

bool KeypadTurns::earlierPressMayBeUnheard(std::uint32_t time) {
    const PressTurns& turns = session_.pressTurns();
    if (!turns.othersPresent() || !unheard_.reads(time))
        return false;
    const bool unheard = unheard_.holds(turns, window_.internalWinId(), time);
    session_.snapshot().forget();
    return unheard;
}

} // namespace gd::x11

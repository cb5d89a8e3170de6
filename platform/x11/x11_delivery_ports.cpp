#include "x11_delivery_ports.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "delivery_settings.h"
#include "x11_session.h"

namespace gd::x11 {

X11DeliveryPorts::X11DeliveryPorts(QWidget& window, QLineEdit& staging, X11Session& session,
                                   const qt::Trace& trace, std::function<void()> poke,
                                   OutsideKeys* outsideKeys)
    : qt::QtDeliveryPorts(staging, trace, poke), window_(window), session_(session),
      outsideKeys_(outsideKeys), activationWaitMs_(x11DeliveryTiming().activationTimeoutMs),
      bridge_(kBridgedFetchSettleMs),
      unheardWaitMs_(x11DeliveryTiming().earlierPressTimeoutMs / 3) {
    activeWindowChanged();
    unheardBound_.setSingleShot(true);
    QObject::connect(&unheardBound_, &QTimer::timeout, poke);
    bridgeSettled_.setSingleShot(true);
    QObject::connect(&bridgeSettled_, &QTimer::timeout, std::move(poke));
    typingPace_.setSingleShot(true);
    QObject::connect(&typingPace_, &QTimer::timeout, [this] { flush(); });
    typingKeysRestore_.setSingleShot(true);
    QObject::connect(&typingKeysRestore_, &QTimer::timeout, [this] {
        if (session_.typedKeysWait()) { // their keycodes are still to be typed
            typingKeysRestore_.start(std::max(session_.typingKeysKeptMs(), kHeldModifiersPollMs));
            return;
        }
        session_.restoreTypingKeys();
        tracer()("typing keys given back");
    });
}

void X11DeliveryPorts::copyStaging() {
    sendKeys(); // an earlier paste goes out before the clipboard changes
    fetched_ = false;
    // Where the keys go around the X server, the compositor must have seen the new owner before
    // the paste; it fetches each new text at once (mutter keeps a copy), which says so.
    bridge_.copied();
    bridgeSettled_.stop();
    qt::QtDeliveryPorts::copyStaging();
    claimClipboard();
}

void X11DeliveryPorts::claimClipboard() {
    // Qt takes the clipboard at the time of the last event it heard of. The server refuses it when
    // another program took it at a later time, as another keypad that heard of a later event does:
    // the paste would paste their text. The server's time now then goes to Qt, which hears of it
    // as a change on the root, and the copy is made again (timeArrived()).
    copyRefused_ = !session_.root().clipboardOwnedBy(window_.internalWinId());
    if (copyRefused_) {
        tracer()("copy refused for an earlier time");
        session_.root().requestTime();
        return;
    }
    session_.pasteMark().set();
}

void X11DeliveryPorts::timeArrived() {
    if (!copyRefused_)
        return;
    qt::QtDeliveryPorts::copyStaging();
    claimClipboard();
    if (!copyRefused_)
        tracer()("copied again");
}

void X11DeliveryPorts::joinTurns() {
    session_.announcePresses(window_.winId(), 0, 0);
}

void X11DeliveryPorts::pressRead(std::uint32_t time, bool afterAnotherGrab) {
    pressTime_ = time;
    if (afterAnotherGrab) {
        unheard_.read(latestRead_, time, nowMs() + unheardWaitMs_);
        unheardBound_.start(unheardWaitMs_);
        tracer()("another program grabbed the keyboard before this press");
    }
    latestRead_ = time;
    // Pending from now: the delivery announces it only once it has been handled, and the other
    // keypad must not take a read press for a delivered one.
    if (earliestPending_ == 0)
        earliestPending_ = time;
    announceTurn();
}

void X11DeliveryPorts::pressHandled() {
    pressTime_ = 0;
    if (earliestPending_ != deliveryEarliest_) // the press queued no delivery
        announceEarliestPress(deliveryEarliest_);
}

void X11DeliveryPorts::announceEarliestPress(std::uint32_t time) {
    deliveryEarliest_ = earliestPending_ = time;
    announceTurn();
}

void X11DeliveryPorts::announceTurn() {
    if (session_.pressTurns().othersPresent())
        session_.announcePresses(window_.internalWinId(), earliestPending_, latestRead_);
}

void X11DeliveryPorts::turnsChanged() {
    if (session_.pressTurns().refresh())
        announceTurn();
}

bool X11DeliveryPorts::earlierPressElsewhere(std::uint32_t time) const {
    const PressTurns& turns = session_.pressTurns();
    const XWindow own = window_.internalWinId();
    return turns.othersPresent() &&
           (turns.earlierElsewhere(own, time) || unheard_.holds(turns, own, time, nowMs()));
}

bool X11DeliveryPorts::keyboardGrabbedElsewhere() const {
    return session_.keyboardGrabbed();
}

bool X11DeliveryPorts::keypadActive() const {
    // Asked of the server: the window manager announces a switch only after it happened, and
    // Qt lets a deactivation settle for a while first.
    return session_.root().inputFocus() == window_.internalWinId();
}

bool X11DeliveryPorts::keypadActivating() const {
    if (!activatingUntil_)
        return false;
    if (nowMs() >= *activatingUntil_) {
        activatingUntil_.reset();
        return false;
    }
    // Active by now (the focus may have come since the caller asked keypadActive()): the switch
    // came, and it is the keypad the click is on still.
    if (keypadActive())
        activatingUntil_.reset();
    return true;
}

void X11DeliveryPorts::keypadPressed() {
    // Only a window manager that tells the active window is expected to switch to the keypad:
    // without one a click moves no focus.
    if (keypadActive() || !session_.root().activeWindow())
        return;
    activatingUntil_ = nowMs() + activationWaitMs_;
}

WindowClass X11DeliveryPorts::windowClass(WindowHandle window) const {
    return session_.root().windowClass(static_cast<XWindow>(window));
}

bool X11DeliveryPorts::hotkeyModifiersHeld() const {
    return modifiersHeld(false);
}

bool X11DeliveryPorts::anyModifierHeld() const {
    return modifiersHeld(true);
}

bool X11DeliveryPorts::modifiersHeld(bool orControl) const {
    // Watching key activity talks to the server on a connection of its own, so it starts before
    // the answer takes the server for us until flush().
    session_.keyActivity().setArmed(true);
    awaitingRelease_ = session_.hotkeyModifiersHeld(orControl);
    return awaitingRelease_;
}

bool X11DeliveryPorts::typeText(const std::u16string& text) {
    // Typing takes the server until flush(), which asks about the modifiers again for keys the
    // pace holds back: the watch on key activity, with its connection of its own, starts first.
    session_.keyActivity().setArmed(true);
    const bool typed = session_.typeText(text, nowMs());
    // Restarted by every text: the keycodes are given back only after a pause in the typing
    // (see TypingKeys), also when this text could not be typed after mapping some of them.
    typingKeysRestore_.start(session_.typingKeysKeptMs());
    return typed;
}

WindowHandle X11DeliveryPorts::previousWindow() const {
    return session_.root().exists(static_cast<XWindow>(previous_)) ? previous_ : 0;
}

WindowHandle X11DeliveryPorts::activeWindow() const {
    // While the keyboard focus is still ours, the window manager's announcement may lag behind
    // and still name the window we are returning to.
    const WindowHandle focus = session_.root().inputFocus();
    if (isOwnWindow(focus))
        return focus;
    return session_.root().activeWindow().value_or(0);
}

void X11DeliveryPorts::activateWindow(WindowHandle window) {
    session_.root().requestActivation(static_cast<XWindow>(window), static_cast<XWindow>(active_));
}

// Whose the clipboard is, is asked of the server: Qt ignores the news that another program took
// it when that program's copy has the same time as ours, which happens whenever both last heard
// of the same event.
bool X11DeliveryPorts::clipboardFetched() const {
    return fetched_ || (outsideKeys_ && bridge_.pasteFetched(nowMs())) ||
           !session_.root().clipboardOwnedBy(window_.internalWinId());
}

bool X11DeliveryPorts::clipboardTakenIn() const {
    return (!outsideKeys_ || bridge_.takenIn()) && !copyRefused_;
}

bool X11DeliveryPorts::anotherPasteAwaited() const {
    return !session_.root().clipboardOwnedBy(window_.internalWinId()) &&
           session_.pasteMark().othersPending();
}

void X11DeliveryPorts::clipboardFetchedByAnother(XWindow requestor, XAtom property,
                                                 std::uint32_t copyTime) {
    // Through the compositor's bridge a Wayland window's fetch comes from the compositor too.
    // It counts once the compositor has read our answer: the window reads it only after that,
    // and a mutter busy for half a second would otherwise still hold it when the settle ends.
    if (!outsideKeys_)
        return;
    constexpr std::size_t kUnreadKept = 16; // each transfer has its own window: a bound only
    if (unread_.size() == kUnreadKept)
        unread_.erase(unread_.begin());
    unread_.push_back({requestor, property, copyTime});
    session_.root().watchProperties(requestor);
}

bool X11DeliveryPorts::answerTaken(XWindow window, XAtom property) {
    const auto fetch = std::find_if(unread_.begin(), unread_.end(), [&](const BridgeFetch& f) {
        return f.requestor == window && f.property == property;
    });
    if (fetch == unread_.end())
        return false;
    const std::uint32_t copyTime = fetch->copyTime;
    unread_.erase(fetch);
    const std::int64_t now = nowMs();
    bridge_.fetched(copyTime, now);
    const auto settles = bridge_.settlesAt();
    if (settles && *settles > now && !bridgeSettled_.isActive())
        bridgeSettled_.start(static_cast<int>(*settles - now));
    return true;
}

void X11DeliveryPorts::clipboardServed() {
    fetched_ = true;
    session_.pasteMark().clear();
}

KeyInjector& X11DeliveryPorts::injector() {
    if (outsideKeys_)
        return *outsideKeys_;
    return session_.injector();
}

void X11DeliveryPorts::sendKeys() {
    if (outsideKeys_) {
        outsideKeys_->send();
        return;
    }
    if (!session_.sendKeys())
        tracer()("not sent: no key of this keyboard carries it");
}

void X11DeliveryPorts::flush() {
    takeTypedKeys();
    sendKeys();
    if (!awaitingRelease_)
        session_.keyActivity().setArmed(false);
}

void X11DeliveryPorts::takeTypedKeys() {
    const std::int64_t now = nowMs();
    if (!session_.typedKeysDue(now))
        return;
    // Keys the pace held back go out while no modifier is held: the next hotkey's Ctrl may be
    // down by now, and a character typed under it is a shortcut. Key activity pokes; the timer
    // looks again in case none comes, and the wait has the delivery's bound.
    if (modifiersHeld(true)) {
        if (heldSince_ == 0)
            heldSince_ = now;
        if (now - heldSince_ < kHeldModifiersBoundMs) {
            typingPace_.start(kHeldModifiersPollMs);
            return;
        }
    }
    heldSince_ = 0;
    const auto [taken, due] = session_.takeTypedKeys(now);
    if (due)
        typingPace_.start(static_cast<int>(std::max<std::int64_t>(*due - now, 0)));
    else if (taken)
        tracer()("typed keys sent");
}

void X11DeliveryPorts::activeWindowChanged() {
    active_ = session_.root().activeWindow().value_or(0);
    if (tracer().enabled()) {
        char line[40];
        std::snprintf(line, sizeof line, "active window: 0x%llx",
                      static_cast<unsigned long long>(active_));
        tracer()(line);
    }
    if (active_ != 0 && !isOwnWindow(active_))
        previous_ = active_;
    else if (active_ == window_.internalWinId() && keypadActive())
        activatingUntil_.reset(); // the click's switch came, also where no delivery looked
}

bool X11DeliveryPorts::isOwnWindow(WindowHandle window) const {
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const QWindow* w) {
        return w->handle() && static_cast<WindowHandle>(w->winId()) == window;
    });
}

} // namespace gd::x11

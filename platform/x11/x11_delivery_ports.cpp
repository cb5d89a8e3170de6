#include "x11_delivery_ports.h"

#include <QString>
#include <QWidget>
#include <string>
#include <utility>

#include "delivery_settings.h"
#include "x11_session.h"

namespace gd::x11 {

X11DeliveryPorts::X11DeliveryPorts(QWidget& window, QLineEdit& staging, X11Session& session,
                                   const qt::Trace& trace, std::function<void()> poke,
                                   OutsideKeys* outsideKeys, OutsideClipboard* outsideClipboard)
    : qt::QtDeliveryPorts(staging, trace, poke), window_(window), session_(session),
      outsideKeys_(outsideKeys), outsideClipboard_(outsideClipboard),
      windows_(window, session, trace, x11DeliveryTiming().activationTimeoutMs),
      clipboard_(window, session, trace, [this] { copySelection(); }),
      bridge_(outsideKeys ? std::make_unique<MutterBridge>(session.root(), poke) : nullptr),
      turns_(window, session, x11DeliveryTiming().clipboardFetchTimeoutMs),
      typing_(session, trace, poke) {}

void X11DeliveryPorts::copy(const std::u16string& text) {
    sendKeys(); // an earlier paste goes out before the clipboard changes
    if (outsideClipboardOn()) {
        stage(text); // for a paste that wants the primary selection too
        outsideClipboard_->copy(text);
        session_.standInSessionPasteQueue(ownWindow(), true, false);
        return;
    }
    const std::uint32_t pressTime = std::exchange(pressTime_, 0);
    if (bridge_)
        bridge_->copied();
    OwnClipboard& own = session_.ownClipboard();
    if (own.available() && !bridge_ && pressTime != 0 &&
        text.size() * 3 <= CopyAnswers::kLargestAnswer) {
        // A hotkey's plain text: taken with the press's time on our own connection, where the
        // owner is asked next (see OwnClipboard). Staged as well, for the primary selection and
        // a copy made again through Qt, and copied as the staging edit holds it, as Qt's is.
        std::string utf8 = stageSoon(text).toStdString();
        own.take(pressTime);
        session_.snapshot().forget();
        clipboard_.copied(std::move(utf8), pressTime);
        return;
    }
    own.lost(); // to Qt's copy, if it was ours
    qt::QtDeliveryPorts::copy(text);
    session_.snapshot().forget(); // the clipboard's owner, asked again: Qt's copy may be refused
    clipboard_.copied(lastCopy().toStdString());
}

bool X11DeliveryPorts::clipboardFetched() const {
    if (outsideClipboardOn())
        return outsideClipboard_->clipboardFetched();
    return clipboard_.fetched() || (bridge_ && bridge_->pasteFetched(nowMs()));
}

bool X11DeliveryPorts::clipboardTakenIn() const {
    if (outsideClipboardOn())
        return outsideClipboard_->clipboardTakenIn();
    return (!bridge_ || bridge_->takenIn()) && !clipboard_.refused();
}

void X11DeliveryPorts::activateWindow(WindowHandle window) {
    windows_.activateWindow(window);
    session_.snapshot().forget();
}

bool X11DeliveryPorts::anotherPasteAwaited() const {
    if (outsideClipboardOn())
        return outsideClipboard_->anotherPasteAwaited() ||
               (waitingInQueue_ = session_.sessionPasteQueue().othersAhead(ownWindow()));
    return clipboard_.anotherPasteAwaited();
}

void X11DeliveryPorts::standInSessionPasteQueue() {
    // The session's word that our text was fetched comes as a call into the delivery, which ends
    // here, as does each look at the queue of a delivery that waits in it.
    const bool waiting = std::exchange(waitingInQueue_, false);
    const bool holding = outsideClipboardOn() && !outsideClipboard_->clipboardFetched();
    if (session_.sessionPasteQueue().listed() || holding || waiting)
        session_.standInSessionPasteQueue(ownWindow(), holding, waiting);
}

XWindow X11DeliveryPorts::ownWindow() const {
    return static_cast<XWindow>(window_.internalWinId());
}

void X11DeliveryPorts::pasteQueued() {
    if (outsideClipboardOn()) {
        outsideClipboard_->pasteQueued();
        return;
    }
    if (bridge_)
        bridge_->pasteQueued();
}

void X11DeliveryPorts::pressRead(const HotkeyPress& press) {
    pressTime_ = press.time;
    turns_.pressRead(press.time, press.afterAnotherGrab);
}

void X11DeliveryPorts::desktopEvent(const DesktopEvent& event) {
    // The event may be news of a change; the host has asked already as it heard of a new active
    // window.
    if (!std::holds_alternative<desktop::ActiveWindowChanged>(event))
        session_.snapshot().forget();
    if (std::holds_alternative<desktop::KeypadPressed>(event)) {
        windows_.keypadPressed(nowMs());
    } else if (std::holds_alternative<desktop::ActiveWindowChanged>(event)) {
        windows_.activeWindowChanged();
    } else if (std::holds_alternative<desktop::TurnsChanged>(event)) {
        turns_.changed();
    } else if (std::holds_alternative<desktop::ClipboardServed>(event)) {
        clipboard_.served();
        turns_.fetchDone();
    } else if (std::holds_alternative<desktop::TimeArrived>(event)) {
        clipboard_.timeArrived();
    } else if (const auto* fetch = std::get_if<desktop::ClipboardFetchedByAnother>(&event)) {
        if (bridge_)
            bridge_->fetchedByAnother(static_cast<XWindow>(fetch->requestor), fetch->property,
                                      fetch->copyTime);
    } else if (const auto* deleted = std::get_if<desktop::PropertyDeleted>(&event)) {
        if (bridge_ &&
            bridge_->answerRead(static_cast<XWindow>(deleted->window), deleted->property, nowMs()))
            tracer()("clipboard read by another program");
    }
}

bool X11DeliveryPorts::modifiersHeld(bool orControl) {
    // Watching key activity talks to the server on a connection of its own, so it starts before
    // the answer takes the server for us until flush().
    session_.keyActivity().setArmed(true);
    awaitingRelease_ = session_.hotkeyModifiersHeld(orControl);
    return awaitingRelease_;
}

bool X11DeliveryPorts::keyboardGrabbedElsewhere() const {
    return session_.keyboardGrabbed();
}

KeyInjector& X11DeliveryPorts::injector() {
    if (outsideKeys_)
        return *outsideKeys_;
    return session_.injector();
}

void X11DeliveryPorts::sendKeys() {
    if (outsideKeys_) {
        // Nothing of XTest's to send: this lets the server go, held since the modifier check,
        // which the compositor's keys must find free.
        session_.sendKeys();
        outsideKeys_->send();
        return;
    }
    if (!session_.sendKeys())
        tracer()("not sent: no key of this keyboard carries it");
    turns_.keysSent(clipboard_.awaitingFetch() && !outsideClipboardOn());
}

void X11DeliveryPorts::flush() {
    // Another program took the clipboard (a clipboard manager that keeps what it copied): the
    // fetch will not come to us.
    if (turns_.waitsForFetch() && clipboard_.fetched())
        turns_.fetchDone();
    sendKeys();
    standInSessionPasteQueue();
    if (!awaitingRelease_)
        session_.keyActivity().setArmed(false);
    // The next call into the delivery comes at another moment, after an event or a timer.
    session_.snapshot().forget();
}

} // namespace gd::x11

#include "delivery.h"

#include <algorithm>

#include "paste_keystroke.h"
#include "post_key.h"

namespace gd {
Delivery::Delivery(DeliveryPorts& ports, DeliveryTiming timing, DeliveryMethod method)
    : ports_(ports), timing_(timing), method_(method) {}

void Delivery::click(std::u16string caption) {
    queue_.push_back({std::move(caption), aim(), ports_.pressTime()});
    announce();
    // A held hotkey repeats: while its presses keep coming the user still holds the modifiers,
    // so the bound on waiting for their release starts over rather than pasting under them.
    if (phase_ == Phase::WaitModifiers)
        deadline_ = ports_.nowMs() + timing_.modifierReleaseTimeoutMs;
    poke();
}

void Delivery::poke() {
    if (inPoke_) // a port may pump events that poke again; the outer loop carries on
        return;
    inPoke_ = true;
    while (step()) {
    }
    inPoke_ = false;
    ports_.flush();
}

WindowHandle Delivery::aim() const {
    // A click on the keypad aims at the window it returns to, also while the window manager is
    // still switching to the keypad; a hotkey at the window in front.
    return ports_.keypadActive() || ports_.keypadActivating() ? ports_.previousWindow()
                                                              : ports_.activeWindow();
}

bool Delivery::stillAimed(const Pending& delivery) const {
    const WindowHandle now = aim();
    return delivery.aimedAt == 0 || now == 0 || now == delivery.aimedAt;
}

void Delivery::enter(Phase phase, int timeoutMs) {
    phase_ = phase;
    deadline_ = ports_.nowMs() + timeoutMs;
}

bool Delivery::waitUntil(bool condition) {
    if (condition || ports_.nowMs() >= deadline_)
        return true;
    ports_.wakeAt(deadline_);
    return false;
}

bool Delivery::step() {
    switch (phase_) {
    case Phase::Idle:
        if (queue_.empty())
            return false;
        enter(Phase::WaitTurn, timing_.earlierPressTimeoutMs);
        return true;

    case Phase::WaitTurn:
        // Asked again on every poke: the other keypad may learn of its press only after us.
        if (queue_.front().pressed != 0 && ports_.earlierPressElsewhere(queue_.front().pressed)) {
            if (!waitingForTurn_)
                ports_.trace("waiting for another keypad's earlier press");
            waitingForTurn_ = true;
            if (!waitUntil(false))
                return false;
            ports_.trace("another keypad's earlier press timed out");
        }
        waitingForTurn_ = false;
        // The target had its chance from the moment of its paste, not from this click on;
        // another keypad's target has the same bound from now.
        phase_ = Phase::WaitClipboard;
        deadline_ = lastPasteMs_ + timing_.clipboardFetchTimeoutMs;
        if (ports_.anotherPasteAwaited())
            deadline_ = std::max(deadline_, ports_.nowMs() + timing_.clipboardFetchTimeoutMs);
        return true;

    case Phase::WaitClipboard:
        if (method_ == DeliveryMethod::Paste &&
            !waitUntil((!copyOutstanding_ || ports_.clipboardFetched()) &&
                       !ports_.anotherPasteAwaited()))
            return false;
        if (!stillAimed(queue_.front())) {
            drop("dropped: its window is no longer active");
            return true;
        }
        // Checked before the copy, so that the user's clipboard is not lost for nothing.
        if (method_ == DeliveryMethod::Paste && !canPaste()) {
            drop("dropped: no key of this keyboard types Ctrl+V");
            return true;
        }
        if (!ports_.keypadActive() && ports_.keypadActivating()) {
            ports_.trace("waiting for the click to make the keypad active");
            enter(Phase::WaitActivation, timing_.activationTimeoutMs);
            return true;
        }
        stage();
        enter(Phase::WaitModifiers, timing_.modifierReleaseTimeoutMs);
        return true;

    case Phase::WaitActivation:
        // Without the switch (the bound passed) the keys go where the user is.
        if (!waitUntil(ports_.keypadActive() || !ports_.keypadActivating()))
            return false;
        stage();
        enter(Phase::WaitModifiers, timing_.modifierReleaseTimeoutMs);
        return true;

    case Phase::WaitModifiers:
        if (keyboardGrabWaits())
            return false;
        if (!waitUntil(method_ == DeliveryMethod::TypeDirectly
                           ? !ports_.anyModifierHeld()
                           : ports_.clipboardTakenIn() && !ports_.hotkeyModifiersHeld()))
            return false;
        // Asked again: a platform that holds the display from the modifier check until the keys
        // are out sees now a grab that began just before, and none can begin after.
        if (keyboardGrabWaits())
            return false;
        grabSeenMs_.reset();
        grabOutlasted_ = false;
        if (wasActive_)
            startReturn();
        else
            deliver();
        return true;

    case Phase::WaitReturn:
        if (ports_.activeWindow() == returnTo_) {
            deliver();
            return true;
        }
        if (!waitUntil(false)) // the window may never come: fall back to Alt+Tab
            return false;
        ports_.trace("return timed out");
        startAltTab();
        return true;

    case Phase::AltTab:
        if (!waitUntil(false))
            return false;
        {
            const auto& e = altTab_[altTabSent_++];
            ports_.injector().sendKeyEvent(e.vk, e.scan, e.flags);
        }
        if (altTabSent_ < altTab_.size())
            enter(Phase::AltTab, timing_.altTabPaceMs);
        else
            enter(Phase::WaitSwitch, timing_.activationTimeoutMs);
        return true;

    case Phase::WaitSwitch:
        if (!waitUntil(!ports_.keypadActive()))
            return false;
        deliver();
        return true;
    }
    return false;
}

bool Delivery::keyboardGrabWaits() {
    if (timing_.keyboardGrabTimeoutMs == 0 || !ports_.keyboardGrabbedElsewhere()) {
        if (grabSeenMs_ && !grabOutlasted_)
            ports_.trace("another program's keyboard grab ended");
        grabSeenMs_.reset();
        grabOutlasted_ = false;
        return false;
    }
    const std::int64_t now = ports_.nowMs();
    if (!grabSeenMs_) {
        grabSeenMs_ = now;
        ports_.trace("waiting for another program's keyboard grab to end");
    }
    // The bound is counted from the first sight of the grab: a key held down keeps it, and the
    // user may hold it for good.
    const std::int64_t until = *grabSeenMs_ + timing_.keyboardGrabTimeoutMs;
    if (now < until) {
        ports_.wakeAt(until);
        return true;
    }
    if (!grabOutlasted_)
        ports_.trace("another program's keyboard grab outlasted the wait");
    grabOutlasted_ = true;
    return false;
}

bool Delivery::canPaste() {
    return ports_.injector().scanCodeOf(VK_CONTROL) != 0 && ports_.injector().scanCodeOf(VK_V) != 0;
}

void Delivery::drop(std::string_view why) {
    ports_.trace(why);
    popFront();
}

void Delivery::popFront() {
    queue_.pop_front();
    phase_ = Phase::Idle;
    announce();
}

void Delivery::announce() {
    // Clicks take no turn: the first press behind them is what the other keypads wait for.
    const auto pressed =
        std::find_if(queue_.begin(), queue_.end(), [](const Pending& p) { return p.pressed != 0; });
    const std::uint32_t earliest = pressed == queue_.end() ? 0 : pressed->pressed;
    if (earliest == announced_)
        return;
    announced_ = earliest;
    ports_.announceEarliestPress(earliest);
}

void Delivery::stage() {
    if (method_ == DeliveryMethod::Paste)
        copyCaption();
    // Tested after the copy, as the user may have clicked the keypad meanwhile.
    wasActive_ = ports_.keypadActive();
}

void Delivery::copyCaption() {
    ports_.setStagingText(queue_.front().text);
    ports_.selectAllStaging();
    ports_.copyStaging();
    copyOutstanding_ = true;
    ports_.trace("copied");
}

void Delivery::startReturn() {
    returnTo_ = ports_.previousWindow();
    if (returnTo_ == 0) {
        startAltTab();
        return;
    }
    ports_.trace("activate previous");
    ports_.activateWindow(returnTo_);
    enter(Phase::WaitReturn, timing_.activationTimeoutMs);
}

void Delivery::startAltTab() {
    RecordingInjector recorder(ports_.injector());
    PostKeyEx32(recorder, VK_TAB, ssAlt, false);
    altTab_ = std::move(recorder.events);
    altTabSent_ = 0;
    ports_.trace("alt+tab");
    enter(Phase::AltTab, 0);
}

void Delivery::deliver() {
    if (method_ == DeliveryMethod::TypeDirectly)
        type();
    else
        paste();
    popFront();
}

void Delivery::type() {
    ports_.trace(ports_.typeText(queue_.front().text)
                     ? "typed"
                     : "dropped: this desktop cannot type these characters directly");
}

void Delivery::paste() {
    // A terminal takes Ctrl+V as a control character for the program inside.
    const PasteKeystroke keystroke = pasteKeystrokeFor(ports_.windowClass(ports_.activeWindow()));
    if (keystroke.needsPrimary)
        ports_.copyStagingAsPrimary();
    PostKeyEx32(ports_.injector(), keystroke.key, keystroke.shift, keystroke.extended);
    ports_.pasteQueued();
    lastPasteMs_ = ports_.nowMs();
    ports_.trace("pasted");
}

} // namespace gd

#include "delivery.h"

#include <algorithm>

#include "paste_keystroke.h"
#include "post_key.h"

namespace gd {
namespace {

// Typed keys held back wait for the modifiers' release; key activity may tell of it, this looks
// again in case none comes.
constexpr std::int64_t kHeldModifiersPollMs = 10;

} // namespace

Delivery::Delivery(DeliveryPorts& ports, DeliveryTiming timing, DeliveryMethod method)
    : clipboard_(ports), windows_(ports), keyboard_(ports), turns_(ports), clock_(ports),
      trace_(ports), watch_(ports), timing_(timing), method_(method) {}

void Delivery::click(std::u16string caption) {
    queue_.push_back({std::move(caption), aim(), pressing_, clock_.nowMs()});
    announce();
    // A held hotkey repeats: while its presses keep coming the user still holds the modifiers,
    // so the bound on waiting for their release starts over rather than pasting under them.
    if (phase_ == Phase::WaitModifiers)
        deadline_ = clock_.nowMs() + timing_.modifierReleaseTimeoutMs;
    poke();
}

void Delivery::pressRead(const HotkeyPress& press) {
    pressing_ = press.time;
    turns_.pressRead(press);
    if (press.afterAnotherGrab)
        trace_.trace("another program grabbed the keyboard before this press");
}

void Delivery::pressHandled() {
    pressing_ = 0;
    turns_.pressHandled();
}

void Delivery::desktopEvent(const DesktopEvent& event) {
    watch_.desktopEvent(event);
    // A press on the keypad is looked at by the click it begins. Another program's fetch is not
    // the paste's: what a delivery waits for changes only once our answer is read, and the
    // desktop answers only after the front end has told of the fetch.
    if (!std::holds_alternative<desktop::KeypadPressed>(event) &&
        !std::holds_alternative<desktop::ClipboardFetchedByAnother>(event))
        poke();
}

void Delivery::poke() {
    if (inPoke_) // a port may pump events that poke again; the outer loop carries on
        return;
    inPoke_ = true;
    while (step()) {
    }
    releaseTypedKeys();
    inPoke_ = false;
    if (wake_) {
        clock_.wakeAt(*wake_);
        wake_.reset();
    }
    keyboard_.flush();
}

void Delivery::wakeAt(std::int64_t deadline) {
    wake_ = wake_ ? std::min(*wake_, deadline) : deadline;
}

void Delivery::releaseTypedKeys() {
    if (!keyboard_.typedKeysDue())
        return;
    const std::int64_t now = clock_.nowMs();
    if (keyboard_.anyModifierHeld()) {
        if (!typedHeldSince_)
            typedHeldSince_ = now;
        if (now - *typedHeldSince_ < timing_.typedKeysModifierWaitMs) {
            wakeAt(now + kHeldModifiersPollMs);
            return;
        }
    }
    typedHeldSince_.reset();
    keyboard_.releaseTypedKeys();
}

WindowHandle Delivery::aim() const {
    // A click on the keypad aims at the window it returns to, also while the window manager is
    // still switching to the keypad; a hotkey at the window in front.
    return windows_.keypadActive() || windows_.keypadActivating() ? windows_.previousWindow()
                                                                  : windows_.activeWindow();
}

bool Delivery::stillAimed(const Pending& delivery) const {
    const WindowHandle now = aim();
    return delivery.aimedAt == 0 || now == 0 || now == delivery.aimedAt;
}

void Delivery::enter(Phase phase, int timeoutMs) {
    phase_ = phase;
    deadline_ = clock_.nowMs() + timeoutMs;
}

bool Delivery::waitUntil(bool condition) {
    if (condition || clock_.nowMs() >= deadline_)
        return true;
    wakeAt(deadline_);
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
        if (earlierPressWaits(queue_.front())) {
            if (!waitingForTurn_)
                trace_.trace("waiting for another keypad's earlier press");
            waitingForTurn_ = true;
            if (!waitUntil(false))
                return false;
            trace_.trace("another keypad's earlier press timed out");
        }
        waitingForTurn_ = false;
        // The target had its chance from the moment of its paste, not from this click on;
        // another keypad's target has the same bound from now.
        phase_ = Phase::WaitClipboard;
        deadline_ = lastPasteMs_ + timing_.clipboardFetchTimeoutMs;
        if (clipboard_.anotherPasteAwaited())
            deadline_ = std::max(deadline_, clock_.nowMs() + timing_.clipboardFetchTimeoutMs);
        return true;

    case Phase::WaitClipboard:
        if (method_ == DeliveryMethod::Paste &&
            !waitUntil((!copyOutstanding_ || clipboard_.clipboardFetched()) &&
                       !clipboard_.anotherPasteAwaited()))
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
        if (!windows_.keypadActive() && windows_.keypadActivating()) {
            trace_.trace("waiting for the click to make the keypad active");
            enter(Phase::WaitActivation, timing_.activationTimeoutMs);
            return true;
        }
        stage();
        enter(Phase::WaitModifiers, timing_.modifierReleaseTimeoutMs);
        return true;

    case Phase::WaitActivation:
        // Without the switch (the bound passed) the keys go where the user is.
        if (!waitUntil(windows_.keypadActive() || !windows_.keypadActivating()))
            return false;
        stage();
        enter(Phase::WaitModifiers, timing_.modifierReleaseTimeoutMs);
        return true;

    case Phase::WaitModifiers:
        if (keyboardGrabWaits())
            return false;
        if (!waitUntil(method_ == DeliveryMethod::TypeDirectly
                           ? !keyboard_.anyModifierHeld()
                           : clipboard_.clipboardTakenIn() && !keyboard_.hotkeyModifiersHeld()))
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
        if (windows_.activeWindow() == returnTo_) {
            deliver();
            return true;
        }
        if (!waitUntil(false)) // the window may never come: fall back to Alt+Tab
            return false;
        trace_.trace("return timed out");
        startAltTab();
        return true;

    case Phase::AltTab:
        if (!waitUntil(false))
            return false;
        {
            const auto& e = altTab_[altTabSent_++];
            keyboard_.injector().sendKeyEvent(e.vk, e.scan, e.flags);
        }
        if (altTabSent_ < altTab_.size())
            enter(Phase::AltTab, timing_.altTabPaceMs);
        else
            enter(Phase::WaitSwitch, timing_.activationTimeoutMs);
        return true;

    case Phase::WaitSwitch:
        if (!waitUntil(!windows_.keypadActive()))
            return false;
        deliver();
        return true;
    }
    return false;
}

bool Delivery::earlierPressWaits(const Pending& delivery) {
    if (delivery.pressed == 0)
        return false;
    if (turns_.earlierPressElsewhere(delivery.pressed))
        return true;
    // A press not heard of is given less time than one announced: most grabs before a press
    // are a window manager's, and the keypad that read one announces it at once.
    const std::int64_t until = delivery.queuedMs + timing_.earlierPressTimeoutMs / 3;
    if (clock_.nowMs() >= until || !turns_.earlierPressMayBeUnheard(delivery.pressed))
        return false;
    wakeAt(until);
    return true;
}

bool Delivery::keyboardGrabWaits() {
    if (timing_.keyboardGrabTimeoutMs == 0 || !keyboard_.keyboardGrabbedElsewhere()) {
        if (grabSeenMs_ && !grabOutlasted_)
            trace_.trace("another program's keyboard grab ended");
        grabSeenMs_.reset();
        grabOutlasted_ = false;
        return false;
    }
    const std::int64_t now = clock_.nowMs();
    if (!grabSeenMs_) {
        grabSeenMs_ = now;
        trace_.trace("waiting for another program's keyboard grab to end");
    }
    // The bound is counted from the first sight of the grab: a key held down keeps it, and the
    // user may hold it for good.
    const std::int64_t until = *grabSeenMs_ + timing_.keyboardGrabTimeoutMs;
    if (now < until) {
        wakeAt(until);
        return true;
    }
    if (!grabOutlasted_)
        trace_.trace("another program's keyboard grab outlasted the wait");
    grabOutlasted_ = true;
    return false;
}

bool Delivery::canPaste() {
    return keyboard_.injector().scanCodeOf(VK_CONTROL) != 0 &&
           keyboard_.injector().scanCodeOf(VK_V) != 0;
}

void Delivery::drop(std::string_view why) {
    trace_.trace(why);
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
    turns_.announceEarliestPress(earliest);
}

void Delivery::stage() {
    if (method_ == DeliveryMethod::Paste)
        copyCaption();
    // Tested after the copy, as the user may have clicked the keypad meanwhile.
    wasActive_ = windows_.keypadActive();
}

void Delivery::copyCaption() {
    clipboard_.copy(queue_.front().text);
    copyOutstanding_ = true;
    trace_.trace("copied");
}

void Delivery::startReturn() {
    returnTo_ = windows_.previousWindow();
    if (returnTo_ == 0) {
        startAltTab();
        return;
    }
    trace_.trace("activate previous");
    windows_.activateWindow(returnTo_);
    enter(Phase::WaitReturn, timing_.activationTimeoutMs);
}

void Delivery::startAltTab() {
    RecordingInjector recorder(keyboard_.injector());
    PostKeyEx32(recorder, VK_TAB, ssAlt, false);
    altTab_ = std::move(recorder.events);
    altTabSent_ = 0;
    trace_.trace("alt+tab");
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
    trace_.trace(keyboard_.typeText(queue_.front().text)
                     ? "typed"
                     : "dropped: this desktop cannot type these characters directly");
}

void Delivery::paste() {
    // A terminal takes Ctrl+V as a control character for the program inside.
    const PasteKeystroke keystroke =
        pasteKeystrokeFor(windows_.windowClass(windows_.activeWindow()));
    if (keystroke.needsPrimary)
        clipboard_.copyAsPrimary();
    PostKeyEx32(keyboard_.injector(), keystroke.key, keystroke.shift, keystroke.extended);
    clipboard_.pasteQueued();
    lastPasteMs_ = clock_.nowMs();
    trace_.trace("pasted");
}

} // namespace gd

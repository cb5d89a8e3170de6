#pragma once
// What a key does when clicked: its caption goes through the staging edit to the clipboard and
// Ctrl+V pastes it where the user was typing. When the keypad window is active (the user clicked
// it), the window the user came from is activated first; Alt+Tab is the fallback when that
// window is unknown or does not come.
//
// On a real desktop each step may have to wait for something, so a delivery is a small
// sequence that advances on poke(). Nothing blocks: every wait is bounded and ends on an
// event or a timer. When nothing has to wait, click() runs the whole sequence at once:
// select all, copy, Ctrl down, V down, V up, Ctrl up. Every click() and poke() ends with the
// ports' flush().
//
// Typed directly instead, the text goes as keystrokes of its own characters and the clipboard
// stays the user's; the modifier wait, the return to the previous window and the queue are the
// same.
//
// A delivery belongs to the window it was aimed at when its key was pressed: when its turn
// comes and another window has become the active one, it is dropped rather than pasted there.
//
// A press read after another program's keyboard grab began waits as if another keypad had an
// earlier one, for a third of the wait on an announced press: the grab may have been another
// keypad's, reading a press it has not announced yet.
//
// Keystrokes of typed text that the platform paces go out only while no modifier is held, for
// as long as typedKeysModifierWaitMs: a character typed under the next hotkey's Ctrl is a
// shortcut.
//
// A click that reaches the keypad before the window manager has made it the active window
// waits, bounded, for that switch, and then returns to the window the user came from like any
// click on the active keypad: keys sent before it would go into the keypad once it comes.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delivery_ports.h"

namespace gd {

struct DeliveryTiming {
    // How long after a paste the next delivery keeps the clipboard for a target that has not
    // fetched it yet.
    int clipboardFetchTimeoutMs = 500;
    // How long Ctrl+V waits for the user to let go of the hotkey's Shift/Alt/Win (and for the
    // desktop to take in the new clipboard), counted from the last click (a held hotkey's
    // auto-repeat keeps clicking).
    int modifierReleaseTimeoutMs = 1000;
    // How long another keypad's earlier press is given to be delivered before ours.
    int earlierPressTimeoutMs = 1500;
    // How long keys wait for another program to let go of the keyboard (0: they do not wait).
    int keyboardGrabTimeoutMs = 1000;
    // How long a switch back to the previous window, or to the keypad after a click on it, may
    // take to show.
    int activationTimeoutMs = 1000;
    // Gap between the four Alt+Tab events; some window managers drop them back to back.
    int altTabPaceMs = 0;
    // How long typed keystrokes that the platform's pace held back wait for the user to let go
    // of every modifier (the next hotkey's may be down by then).
    int typedKeysModifierWaitMs = 1000;
};

enum class DeliveryMethod {
    Paste,        // clipboard and Ctrl+V (or what pastes in the target)
    TypeDirectly, // keystrokes of the text's characters; the clipboard is left alone
};

class Delivery {
  public:
    explicit Delivery(DeliveryPorts& ports, DeliveryTiming timing = {},
                      DeliveryMethod method = DeliveryMethod::Paste);

    // A key's click: its caption as it is now. Deliveries run one after the other, in order.
    void click(std::u16string caption);
    // A hotkey's press read, before its click (which then takes its turn at the press's time);
    // and once it has been handled.
    void pressRead(const HotkeyPress& press);
    void pressHandled();
    // Something happened on the desktop that the ports may have to take in; the waiting step is
    // examined again where the event may have changed what it waits for.
    void desktopEvent(const DesktopEvent& event);
    // Re-examines the waiting step; the platform calls it on events and at wake-up times.
    void poke();

    bool idle() const { return phase_ == Phase::Idle && queue_.empty(); }
    std::size_t pending() const { return queue_.size(); }

  private:
    enum class Phase {
        Idle,
        WaitTurn,
        WaitClipboard,
        WaitActivation,
        WaitModifiers,
        WaitReturn,
        AltTab,
        WaitSwitch
    };
    struct Pending {
        std::u16string text;
        WindowHandle aimedAt;  // 0: unknown, goes wherever the user is
        std::uint32_t pressed; // the press's time, 0 for a click
        std::int64_t queuedMs;
    };

    bool step(); // one transition; false when it has to wait
    // The front delivery waits for another keypad's earlier press, heard of or not.
    bool earlierPressWaits(const Pending& delivery);
    // Typed keystrokes held back by the pace go out unless a modifier is held (bounded).
    void releaseTypedKeys();
    void wakeAt(std::int64_t deadline); // the earliest of a poke's requests is made
    WindowHandle aim() const;
    bool stillAimed(const Pending& delivery) const;
    bool waitUntil(bool condition);
    // Another program holds the keyboard, and has not held it for too long yet.
    bool keyboardGrabWaits();
    // Ctrl and V are on keys of the keyboard as it is now.
    bool canPaste();
    void drop(std::string_view why);
    void popFront();
    void announce();
    void stage();
    void copyCaption();
    void startReturn();
    void startAltTab();
    void deliver();
    void paste();
    void type();
    void enter(Phase phase, int timeoutMs);

    ClipboardPort& clipboard_;
    WindowPort& windows_;
    KeyboardPort& keyboard_;
    TurnPort& turns_;
    ClockPort& clock_;
    TracePort& trace_;
    DesktopWatch& watch_;
    DeliveryTiming timing_;
    DeliveryMethod method_;
    std::deque<Pending> queue_;
    Phase phase_ = Phase::Idle;
    std::int64_t deadline_ = 0;
    bool copyOutstanding_ = false; // our last copy may not have been pasted yet
    std::int64_t lastPasteMs_ = 0;
    std::uint32_t pressing_ = 0;  // the press being handled, 0 while none is
    std::uint32_t announced_ = 0; // the press the other keypads were told of
    bool waitingForTurn_ = false;
    std::optional<std::int64_t> grabSeenMs_; // since when the keys wait for another's grab
    bool grabOutlasted_ = false;
    bool wasActive_ = false;
    WindowHandle returnTo_ = 0;
    std::vector<KeyEventRecord> altTab_;
    std::size_t altTabSent_ = 0;
    bool inPoke_ = false;
    std::optional<std::int64_t> wake_;           // asked for during this poke
    std::optional<std::int64_t> typedHeldSince_; // since when held modifiers keep typed keys back
};

} // namespace gd

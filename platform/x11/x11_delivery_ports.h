#pragma once
// The delivery on X11: the keypad window's focus asked of the server, EWMH for the window the
// user came from, XTest keystrokes collected and sent on flush(), and the modifier wait woken
// by XInput2 key activity.
#include <functional>
#include <optional>
#include <vector>

#include "bridged_clipboard.h"
#include "keypad_properties.h"
#include "outside_keys.h"
#include "qt_delivery_ports.h"
#include "root_window.h"
#include "trace.h"

class QWidget;

namespace gd::x11 {

class X11Session;

class X11DeliveryPorts final : public qt::QtDeliveryPorts {
  public:
    // outsideKeys, where given, types in XTest's place.
    X11DeliveryPorts(QWidget& window, QLineEdit& staging, X11Session& session,
                     const qt::Trace& trace, std::function<void()> poke,
                     OutsideKeys* outsideKeys = nullptr);

    void copyStaging() override;
    bool keypadActive() const override;
    bool keypadActivating() const override;
    WindowClass windowClass(WindowHandle window) const override;
    bool hotkeyModifiersHeld() const override;
    bool anyModifierHeld() const override;
    WindowHandle previousWindow() const override;
    WindowHandle activeWindow() const override;
    void activateWindow(WindowHandle window) override;
    bool clipboardFetched() const override;
    bool anotherPasteAwaited() const override;
    bool keyboardGrabbedElsewhere() const override;
    bool clipboardTakenIn() const override;
    std::uint32_t pressTime() const override { return pressTime_; }
    void announceEarliestPress(std::uint32_t time) override;
    bool earlierPressElsewhere(std::uint32_t time) const override;
    void pasteQueued() override { bridge_.pasteQueued(); }
    bool typeText(const std::u16string& text) override;
    KeyInjector& injector() override;
    void flush() override;

    // Tells the other keypads that this one runs, before its first press (see PressTurns).
    void joinTurns();
    // A hotkey press read (its X server time), before it is handled; afterAnotherGrab: another
    // program's keyboard grab began since our previous press (see ForeignGrabs).
    void pressRead(std::uint32_t time, bool afterAnotherGrab);
    // The press has been handled.
    void pressHandled();
    // The keypads' turns changed: another keypad may have come, which is told our presses from
    // then on.
    void turnsChanged();
    // The server's time, asked for when our copy was refused, has reached Qt: the copy is made
    // again.
    void timeArrived();
    // _NET_ACTIVE_WINDOW changed: the last active window that is not ours is where to return.
    void activeWindowChanged();
    // A mouse button went down on the keypad window, before the click is handled.
    void keypadPressed();
    // The target fetched the clipboard's text.
    void clipboardServed();
    // A program that is not the active window's fetched it into property on requestor, for the
    // copy made at copyTime (the request's time): a clipboard manager, or, with outside keys,
    // the compositor, which then knows our new text (clipboardTakenIn()) or, after the paste,
    // hands it to the Wayland window pasted into.
    void clipboardFetchedByAnother(XWindow requestor, XAtom property, std::uint32_t copyTime);
    // A property was deleted on a window: true when it was our answer to the compositor, which
    // has read it.
    bool answerTaken(XWindow window, XAtom property);

  private:
    bool modifiersHeld(bool orControl) const;
    void claimClipboard();
    // Our entry among the turns, written only while another keypad has one.
    void announceTurn();
    void takeTypedKeys();
    bool isOwnWindow(WindowHandle window) const;
    void sendKeys();

    QWidget& window_;
    X11Session& session_;
    OutsideKeys* outsideKeys_;
    WindowHandle active_ = 0;
    WindowHandle previous_ = 0;
    // Until when a press on the keypad, made while another window had the focus, waits for the
    // window manager to make the keypad active.
    mutable std::optional<std::int64_t> activatingUntil_;
    int activationWaitMs_;
    bool fetched_ = true;
    BridgedClipboard bridge_; // with outside keys: the compositor's view of our copy
    struct BridgeFetch {
        XWindow requestor;
        XAtom property;
        std::uint32_t copyTime;
    };
    std::vector<BridgeFetch> unread_; // answered, not yet read by the compositor
    QTimer bridgeSettled_;            // wakes the delivery once a paste's fetch through it settled
    bool copyRefused_ = false;        // the server kept the clipboard with a later owner
    std::uint32_t pressTime_ = 0;
    std::uint32_t earliestPending_ = 0;  // as announced
    std::uint32_t deliveryEarliest_ = 0; // as the delivery last told
    std::uint32_t latestRead_ = 0;
    // Our press read after another program's keyboard grab, until another keypad is heard of.
    mutable UnheardPress unheard_;
    QTimer unheardBound_;
    int unheardWaitMs_; // a third of the wait for an announced press: 500 ms
    mutable bool awaitingRelease_ = false;
    QTimer typingPace_;          // sends typed keys held back by the pace
    std::int64_t heldSince_ = 0; // since when held modifiers keep them back
    static constexpr int kHeldModifiersPollMs = 10;
    static constexpr int kHeldModifiersBoundMs = 1000;
    QTimer typingKeysRestore_; // gives the typing keycodes back once the typing has paused
};

} // namespace gd::x11

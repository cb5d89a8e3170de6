#pragma once
// The delivery on X11, put together from one part per job: the keypad's and the desktop's
// windows (X11Windows), our copies on the clipboard (ClipboardOwnership) and, where the keys go
// around the X server, mutter's bridge (MutterBridge) or a clipboard of the desktop's own
// (OutsideClipboard), the turns between keypads (KeypadTurns),
// typed text at its pace (PacedTyping). The keyboard is its own: XTest keystrokes collected and
// sent on flush(), and the modifier wait woken by XInput2 key activity.
#include <functional>
#include <memory>

#include "clipboard_ownership.h"
#include "keypad_turns.h"
#include "mutter_bridge.h"
#include "outside_clipboard.h"
#include "outside_keys.h"
#include "paced_typing.h"
#include "qt_delivery_ports.h"
#include "trace.h"
#include "x11_windows.h"

class QWidget;

namespace gd::x11 {

class X11Session;

class X11DeliveryPorts final : public qt::QtDeliveryPorts {
  public:
    // outsideKeys, where given, types in XTest's place; outsideClipboard, while on, holds our
    // copies in the X11 clipboard's place.
    X11DeliveryPorts(QWidget& window, QLineEdit& staging, X11Session& session,
                     const qt::Trace& trace, std::function<void()> poke,
                     OutsideKeys* outsideKeys = nullptr,
                     OutsideClipboard* outsideClipboard = nullptr);

    // Tells the other keypads that this one runs, before its first press (see PressTurns).
    void joinTurns() { turns_.join(); }

    void copy(const std::u16string& text) override;
    bool clipboardFetched() const override;
    bool clipboardTakenIn() const override;
    bool anotherPasteAwaited() const override;
    void pasteQueued() override;

    bool keypadActive() const override { return windows_.keypadActive(); }
    bool keypadActivating() override { return windows_.keypadActivating(nowMs()); }
    WindowHandle previousWindow() const override { return windows_.previousWindow(); }
    WindowHandle activeWindow() const override { return windows_.activeWindow(); }
    void activateWindow(WindowHandle window) override;
    WindowClass windowClass(WindowHandle window) const override {
        return windows_.windowClass(window);
    }

    bool hotkeyModifiersHeld() override { return modifiersHeld(false); }
    bool anyModifierHeld() override { return modifiersHeld(true); }
    bool keyboardGrabbedElsewhere() const override;
    KeyInjector& injector() override;
    bool typeText(const std::u16string& text) override { return typing_.type(text, nowMs()); }
    bool typedKeysDue() const override { return typing_.due(nowMs()); }
    void releaseTypedKeys() override { typing_.release(nowMs()); }
    void flush() override;

    void pressRead(const HotkeyPress& press) override;
    void pressHandled() override { turns_.pressHandled(); }
    void announceEarliestPress(std::uint32_t time) override { turns_.announceEarliestPress(time); }
    bool earlierPressElsewhere(std::uint32_t time) const override {
        return turns_.earlierPressElsewhere(time);
    }
    bool earlierPressMayBeUnheard(std::uint32_t time) override {
        return turns_.earlierPressMayBeUnheard(time);
    }

    void desktopEvent(const DesktopEvent& event) override;

  private:
    bool modifiersHeld(bool orControl);
    void sendKeys();
    bool outsideClipboardOn() const { return outsideClipboard_ && outsideClipboard_->on(); }
    XWindow ownWindow() const;
    void standInSessionPasteQueue();

    QWidget& window_;
    X11Session& session_;
    OutsideKeys* outsideKeys_;
    OutsideClipboard* outsideClipboard_;
    X11Windows windows_;
    ClipboardOwnership clipboard_;
    std::unique_ptr<MutterBridge> bridge_; // with outside keys: the compositor's view of our copy
    KeypadTurns turns_;
    PacedTyping typing_;
    bool awaitingRelease_ = false; // the last look at the modifiers found one held
    // The last look at the session's clipboard found another keypad ahead (until flush()).
    mutable bool waitingInQueue_ = false;
    std::uint32_t pressTime_ = 0; // of the latest hotkey press read whose copy is still to come
};

} // namespace gd::x11

#pragma once
// The delivery's view of a keypad on a compositor that offers data-control and a keyboard of
// our own (a virtual keyboard on wlroots compositors such as sway, fake input on KWin), opened
// once for the program's life: our own connection and its event pump, the persistent keyboard,
// the data-control clipboard. The clipboard is data-control's, Ctrl+V goes through our keyboard.
// Chosen by what the compositor offers, whatever Qt itself runs on (a keypad on XWayland types into
// native Wayland windows this way too).
//
// Held modifiers: no Wayland client can see the keys the user holds unless one of its own
// surfaces has the keyboard focus, and the keypad must not take it. None is needed on wlroots:
// the seat sends every keyboard's own modifier state with its keys, so the user's held Shift,
// Alt or Super does not reach the Ctrl+V of our keyboard, and no wait is made. KWin keeps one
// state for all keyboards: there KWin is asked (held_modifiers.h).
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "delivery_ports.h"
#include "virtual_key_injector.h"
#include "window_focus.h"

namespace gd::wayland {

class Connection;
class DataControlClipboard;
class EventPump;
class HeldModifiers;
class KeyDevice;
class VirtualKeyboard;

class KeypadDeliveryPorts final : public DeliveryPorts {
  public:
    struct Hooks {
        std::function<void()> poke;                  // a delivery may wait for what happened
        std::function<bool()> keypadActive;          // the keypad window has the keyboard focus
        std::function<void()> lost;                  // the compositor went away
        std::function<void(std::string_view)> trace; // empty: no trace
        WindowFocus* windows = nullptr;              // where the compositor tells of them
        // How many times the compositor may have replaced our keyboard's keymap, where it
        // tells (VirtualKeyboard::followKeymapResets); a poke puts ours back if it moved.
        std::function<std::uint64_t()> keymapResets;
    };

    // Null, with the reason in whyNot, when no compositor answers or it lacks a seat, a
    // keyboard of ours (virtual keyboard or fake input) or data-control.
    static std::unique_ptr<KeypadDeliveryPorts> open(Hooks hooks, std::string& whyNot);
    ~KeypadDeliveryPorts() override;

    void copy(const std::u16string& text) override;
    bool keypadActive() const override { return hooks_.keypadActive && hooks_.keypadActive(); }
    bool hotkeyModifiersHeld() override;
    // Without the compositor's help a Wayland client can neither name nor activate another
    // program's window.
    WindowHandle previousWindow() const override;
    WindowHandle activeWindow() const override;
    void activateWindow(WindowHandle window) override;
    bool clipboardFetched() const override;
    bool typeText(const std::u16string& text) override;
    KeyInjector& injector() override { return *injector_; }
    std::int64_t nowMs() const override;
    void wakeAt(std::int64_t deadlineMs) override;
    void flush() override;
    void trace(std::string_view step) override;

  private:
    explicit KeypadDeliveryPorts(Hooks hooks);

    Hooks hooks_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<KeyDevice> keyboard_;
    VirtualKeyboard* virtualKeyboard_ = nullptr; // keyboard_ where it types text directly
    std::unique_ptr<VirtualKeyInjector> injector_;
    std::unique_ptr<HeldModifiers> held_; // where our keys share the user's modifiers
    std::unique_ptr<DataControlClipboard> clipboard_;
    std::unique_ptr<EventPump> pump_;
    QTimer wake_;
};

} // namespace gd::wayland

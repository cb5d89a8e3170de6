#pragma once
// The delivery's view of a keypad on a compositor that offers a virtual keyboard and
// data-control (wlroots compositors such as sway): the staging text is ours, the clipboard is
// data-control's, Ctrl+V goes through the persistent virtual keyboard.
//
// Held modifiers: no Wayland client can see the keys the user holds unless one of its own
// surfaces has the keyboard focus, and the keypad must not take it. None is needed on wlroots:
// the seat sends every keyboard's own modifier state with its keys, so the user's held Shift,
// Alt or Super does not reach the Ctrl+V of our keyboard, and no wait is made.
#include <QTimer>
#include <functional>
#include <string>

#include "delivery_ports.h"
#include "virtual_key_injector.h"

namespace gd::wayland {

class Connection;
class DataControlClipboard;
class VirtualKeyboard;

class KeypadDeliveryPorts final : public DeliveryPorts {
  public:
    using TraceSink = std::function<void(std::string_view)>;
    // keypadActive says whether the keypad window holds the keyboard focus (never, for a keypad
    // that does not take it); poke is called at the times asked for by wakeAt().
    KeypadDeliveryPorts(Connection& connection, VirtualKeyboard& keyboard,
                        DataControlClipboard& clipboard, std::function<bool()> keypadActive,
                        std::function<void()> poke, TraceSink trace = {});

    void setStagingText(const std::u16string& text) override { staging_ = text; }
    void selectAllStaging() override { selected_ = staging_; }
    void copyStaging() override;
    bool keypadActive() const override { return keypadActive_ && keypadActive_(); }
    bool hotkeyModifiersHeld() const override { return false; }
    // A Wayland client can neither name nor activate another program's window.
    WindowHandle previousWindow() const override { return 0; }
    WindowHandle activeWindow() const override { return 0; }
    void activateWindow(WindowHandle) override {}
    bool clipboardFetched() const override;
    KeyInjector& injector() override { return injector_; }
    std::int64_t nowMs() const override;
    void wakeAt(std::int64_t deadlineMs) override;
    void trace(std::string_view step) override;

  private:
    Connection& connection_;
    DataControlClipboard& clipboard_;
    VirtualKeyInjector injector_;
    std::function<bool()> keypadActive_;
    TraceSink trace_;
    QTimer wake_;
    std::u16string staging_;
    std::u16string selected_;
};

} // namespace gd::wayland

#pragma once
// The delivery's ports on Win32: the hidden Unicode staging edit, whose selection is offered on the
// clipboard for rendering, the keypad window's WM_ACTIVATE state, the keyboard's asynchronous
// state, the foreground window and a window timer for the waits. Typed directly, the text goes
// into the input stream as Unicode keystrokes.
#include "clipboard_offer.h"
#include "foreground_tracker.h"
#include "system_key_injector.h"
#include "trace.h"
#include "win32_api.h"

namespace gd::win32 {

class SystemDeliveryPorts final : public DeliveryPorts {
  public:
    // The timer with this identifier on the keypad window means: poke the delivery.
    static constexpr UINT_PTR kTimerId = 0x6764;

    SystemDeliveryPorts(HWND keypad, HWND stagingEdit, const ForegroundTracker& foreground,
                        Trace& trace);

    // From the keypad window's WM_ACTIVATE.
    void setKeypadActive(bool active) { keypadActive_ = active; }
    // The keypad window's clipboard messages; true when the message was one of them.
    bool handleClipboardMessage(UINT message, WPARAM wParam);

    // The staging edit: its text, select all of it, offer the selection on the clipboard as
    // Unicode text replacing what the clipboard held.
    void setStagingText(const std::u16string& text);
    void selectAllStaging();
    void copyStaging();

    // Through the staging edit.
    void copy(const std::u16string& text) override;
    bool typeText(const std::u16string& text) override;
    bool keypadActive() const override { return keypadActive_; }
    bool hotkeyModifiersHeld() override;
    WindowHandle previousWindow() const override;
    WindowHandle activeWindow() const override;
    void activateWindow(WindowHandle window) override;
    bool clipboardFetched() const override;
    KeyInjector& injector() override { return injector_; }
    std::int64_t nowMs() const override;
    void wakeAt(std::int64_t deadlineMs) override;
    // keybd_event inserts each event at once: nothing is collected or held.
    void flush() override {}
    void trace(std::string_view step) override;

  private:
    std::u16string stagingSelection() const;

    HWND keypad_;
    HWND stagingEdit_;
    const ForegroundTracker& foreground_;
    Trace& trace_;
    SystemKeyInjector injector_;
    ClipboardOffer clipboard_;
    bool keypadActive_ = false;
};

} // namespace gd::win32

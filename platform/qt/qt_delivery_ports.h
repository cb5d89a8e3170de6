#pragma once
// What every Qt keypad's delivery does the same way, with or without X underneath: the
// clipboard's text (marked transient), copied through the hidden line edit, the clock and the
// wake-up timer, and the trace.
#include <QTimer>
#include <functional>
#include <optional>

#include "delivery_ports.h"
#include "trace.h"

class QLineEdit;

namespace gd::qt {

class QtDeliveryPorts : public DeliveryPorts {
  public:
    QtDeliveryPorts(QLineEdit& staging, const Trace& trace, std::function<void()> poke);

    // Into the staging edit, all of it selected, and the selection onto the clipboard.
    void copy(const std::u16string& text) override;
    void copyAsPrimary() override;
    std::int64_t nowMs() const override;
    void wakeAt(std::int64_t deadlineMs) override;
    void trace(std::string_view step) override { trace_(step); }

  protected:
    const Trace& tracer() const { return trace_; }
    // Into the staging edit, all of it selected, for copySelection() and copyAsPrimary().
    void stage(const std::u16string& text);
    // The staging edit's selection onto the clipboard again (X11 makes a refused copy again).
    void copySelection();
    // The same once the event loop is back, or before copySelection() or copyAsPrimary() read
    // it: the edit's text layout takes longer than the rest of a copy. Gives the text as the
    // edit will hold it.
    QString stageSoon(const std::u16string& text);
    // The text of the last copy onto the clipboard.
    const QString& lastCopy() const { return lastCopy_; }

  private:
    void stagePending();

    QLineEdit& staging_;
    const Trace& trace_;
    std::optional<QString> pendingStage_; // for stageSoon()
    QTimer stageTimer_;
    QString lastCopy_;
    QTimer wake_;
};

// Where Qt does not run on X (offscreen tests, a Wayland session): the text reaches the
// clipboard, and nothing is injected, awaited or returned to.
class OffscreenDeliveryPorts final : public QtDeliveryPorts {
  public:
    OffscreenDeliveryPorts(QWidget& window, QLineEdit& staging, const Trace& trace,
                           std::function<void()> poke);

    bool keypadActive() const override;
    bool hotkeyModifiersHeld() override { return false; }
    WindowHandle previousWindow() const override { return 0; }
    WindowHandle activeWindow() const override { return 0; }
    void activateWindow(WindowHandle) override {}
    bool clipboardFetched() const override { return true; }
    KeyInjector& injector() override { return noKeys_; }
    void flush() override {}

  private:
    // Without X there is no keyboard to lack a key: every key is there and goes nowhere, so
    // that a delivery still leaves its text on the clipboard for the user to paste.
    class NoKeys final : public KeyInjector {
      public:
        std::uint32_t scanCodeOf(VirtualKey code) override { return code; }
        void sendKeyEvent(std::uint8_t, std::uint8_t, std::uint32_t) override {}
    };
    QWidget& window_;
    NoKeys noKeys_;
};

} // namespace gd::qt

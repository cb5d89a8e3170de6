#pragma once
// The delivery's view of a Qt keypad window on X11: the hidden line edit as staging text,
// QClipboard, the window's active state, and EWMH for the window the user came from.
#include <QTimer>
#include <functional>

#include "delivery_ports.h"
#include "trace.h"

class QLineEdit;
class QWidget;

namespace gd::x11 {

class X11Session;

class KeypadDeliveryPorts final : public DeliveryPorts {
  public:
    // session is null when Qt does not run on X: then nothing is injected and nothing waits.
    KeypadDeliveryPorts(QWidget& window, QLineEdit& staging, X11Session* session,
                        const Trace& trace, std::function<void()> poke);

    void setStagingText(const std::u16string& text) override;
    void selectAllStaging() override;
    void copyStaging() override;
    bool keypadActive() const override;
    bool hotkeyModifiersHeld() const override;
    WindowHandle previousWindow() const override;
    WindowHandle activeWindow() const override;
    void activateWindow(WindowHandle window) override;
    // Also waits for another keypad's text on the clipboard to be pasted.
    bool clipboardFetched() const override;
    KeyInjector& injector() override;
    std::int64_t nowMs() const override;
    void wakeAt(std::int64_t deadlineMs) override;
    void trace(std::string_view step) override { trace_(step); }

    // _NET_ACTIVE_WINDOW changed: the last active window that is not ours is where to return.
    void activeWindowChanged();
    // The target fetched the clipboard's text.
    void clipboardServed();

  private:
    bool isOwnWindow(WindowHandle window) const;

    QWidget& window_;
    QLineEdit& staging_;
    X11Session* session_;
    const Trace& trace_;
    QTimer wake_;
    WindowHandle active_ = 0;
    WindowHandle previous_ = 0;
    bool fetched_ = true;
};

} // namespace gd::x11

#pragma once
// Everything a keypad window needs from the desktop, for any program built on the core: its
// global hotkeys, its tray icon and the delivery of a key's text into the window the user came
// from. The program keeps its own window, keys and what a click means; it hands over the hotkey
// table, what clicking key n does, and each key's text to deliver.
//
//   KeypadHost host(window, staging, table, [&](int n) { window.clickKey(n); }, options);
//   host.start();                 // hotkeys, then the tray icon
//   ... key n clicked:            host.deliver(caption of key n);
//   host.stop();                  // hotkeys released, then the icon removed (also on destruction)
#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <span>

#include "delivery.h"
#include "hotkeys.h"
#include "keypad_delivery_ports.h"
#include "trace.h"
#include "tray_icon.h"

class QLineEdit;
class QWidget;

namespace gd::x11 {

class X11Session;
struct KeyPressOnRoot;

struct KeypadHostOptions {
    QString applicationTitle; // the tray icon's tip
    QIcon trayIcon;
    bool verbose = false; // timestamped events on stderr
};

class KeypadHost final : public QObject, private QAbstractNativeEventFilter {
  public:
    using ClickKey = Hotkeys::ClickKey;

    KeypadHost(QWidget& window, QLineEdit& staging, std::span<const HotkeyEntry> table,
               ClickKey clickKey, const KeypadHostOptions& options);
    ~KeypadHost() override;

    void start();
    void stop();
    // A key's click: its caption goes to where the user was typing.
    void deliver(const QString& caption);

    const Hotkeys& hotkeys() const { return hotkeys_; }
    const Delivery& delivery() const { return delivery_; }
    const Trace& trace() const { return trace_; }
    bool onX11() const { return session_ != nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void hotkeyPressed(const KeyPressOnRoot& press);
    void advance();
    void settle();

    QWidget& window_;
    Trace trace_;
    std::unique_ptr<X11Session> session_;
    std::unique_ptr<HotkeyRegistrar> noGrabs_;
    CountingIdSource ids_;
    Hotkeys hotkeys_;
    ClickKey clickKey_;
    KeypadDeliveryPorts ports_;
    Delivery delivery_;
    TrayIcon tray_;
    std::unique_ptr<QSocketNotifier> keyActivity_;
    bool started_ = false;
};

} // namespace gd::x11

#pragma once
// A keypad window's place on a Linux desktop: it sets up the core's keypad session over the
// ports, hotkeys and timing of the desktop the probe found (desktop_probe.h), and translates
// what happens on X, where Qt runs there, into the session's calls. What a key press does is
// decided in the session.
//
//   KeypadHost host(window, staging, window /* key texts */, table, desktop, options);
//   host.start();                                   // hotkeys, then the tray icon
//   connect(window, keyClicked, [&](int n) { host.session().click(n); });
//   host.stop();                                    // hotkeys released, then the tray icon
#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "desktop_backend.h"
#include "foreign_grabs.h"
#include "keypad_session.h"
#include "qt_delivery_ports.h"
#include "trace.h"
#include "tray_icon.h"

class QLineEdit;
class QWidget;

namespace gd::x11 {
class X11Session;
class X11DeliveryPorts;
struct GrabbedKeyPress;
struct SelectionRequested;
} // namespace gd::x11

namespace gd::desktop {

struct KeypadHostOptions {
    QString applicationTitle; // the tray icon's tip
    QIcon trayIcon;
    bool verbose = false; // timestamped events on stderr
    DeliveryMethod deliveryMethod = DeliveryMethod::Paste;
    // A compositor's binding ran this command (sway's bindings run --press N through it).
    std::function<void(std::string_view command)> bound = {};
};

class KeypadHost final : public QObject, private QAbstractNativeEventFilter {
  public:
    KeypadHost(QWidget& window, QLineEdit& staging, const KeyTextSource& keys,
               std::span<const HotkeyEntry> table, DesktopBackend& desktop,
               const KeypadHostOptions& options);
    ~KeypadHost() override;

    // Hotkeys, then the tray icon; on X, once the event loop runs, a look for other programs'
    // grabs that may keep hotkeys from us, told once in a box.
    void start();
    void stop() { session_->stop(); }

    KeypadSession& session() { return *session_; }
    const Hotkeys& hotkeys() const { return session_->hotkeys(); }
    const qt::Trace& trace() const { return trace_; }
    bool onX11() const { return x11_ != nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // True when the press was one of our hotkeys.
    bool hotkeyPressed(const x11::GrabbedKeyPress& press);
    // Our copy's fetch, answered here where it can be (true: Qt must not see the request).
    bool selectionRequested(const x11::SelectionRequested& request);
    void followActiveWindow();
    void lookForOthersGrabs();
    void watchKeyActivity();
    // The events of our own connection: the requests for a copy taken there (OwnClipboard).
    void watchOwnClipboard();
    void ownEvents(bool fromSocket);
    void pokeSoon(const char* why);

    QWidget& window_;
    qt::Trace trace_;
    std::unique_ptr<x11::X11Session> x11_;
    std::unique_ptr<HotkeyRegistrar> registrar_;
    CountingIdSource ids_;
    x11::X11DeliveryPorts* x11Ports_ = nullptr; // ports_ when X11's: joins the keypads' turns
    ForeignGrabs foreignGrabs_;
    std::unique_ptr<DeliveryPorts> ports_;
    qt::TrayIcon tray_;
    std::unique_ptr<KeypadSession> session_;
    std::unique_ptr<QSocketNotifier> keyActivity_;
    std::unique_ptr<QSocketNotifier> ownEvents_;
    bool activeWindowGrabs_ = false;
    std::uint32_t activeWindow_ = 0; // _NET_ACTIVE_WINDOW, followed from its changes
    std::string displayName_;
    QString applicationTitle_;
};

} // namespace gd::desktop

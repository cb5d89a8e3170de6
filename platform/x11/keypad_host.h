#pragma once
// A keypad window's place on a Linux desktop: it sets up the core's keypad session over the
// desktop's ports (a compositor's from the options, else X11's, else the clipboard alone) and
// hotkeys (the desktop's own shortcuts from the options, else X11 grabs where there is X), and
// translates what happens on the desktop into the session's calls. What a key press does is
// decided in the session.
//
//   KeypadHost host(window, staging, window /* key texts */, table, options);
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

#include "foreign_grabs.h"
#include "keypad_session.h"
#include "qt_delivery_ports.h"
#include "trace.h"
#include "tray_icon.h"

class QLineEdit;
class QWidget;

namespace gd::x11 {

class OutsideKeys;
class X11Session;
class X11DeliveryPorts;
struct GrabbedKeyPress;

// Delivery ports of another desktop's making (a Wayland compositor's virtual keyboard and
// clipboard): given the session's poke and the trace, null where that desktop cannot deliver.
using DeliveryPortsFactory = std::function<std::unique_ptr<DeliveryPorts>(
    std::function<void()> poke, std::function<void(std::string_view)> trace)>;

// Keys that go another way than XTest, given the trace.
using OutsideKeysFactory =
    std::function<std::unique_ptr<OutsideKeys>(std::function<void(std::string_view)> trace)>;

// Global hotkeys of a desktop's own making (GNOME's custom shortcuts, KWin's kglobalaccel): given
// what to call when one is pressed, null where that desktop offers none.
using HotkeyRegistrarFactory =
    std::function<std::unique_ptr<HotkeyRegistrar>(std::function<void(HotkeyId)> pressed)>;

struct KeypadHostOptions {
    QString applicationTitle; // the tray icon's tip
    QIcon trayIcon;
    bool verbose = false; // timestamped events on stderr
    DeliveryMethod deliveryMethod = DeliveryMethod::Paste;
    // Tried first; X11's ports (or the clipboard alone) where it gives none.
    DeliveryPortsFactory deliveryPorts = {};
    // On X (XWayland): typing in XTest's place where it reaches X11 windows only.
    OutsideKeysFactory outsideKeys = {};
    // Holds the hotkeys in place of X11 grabs (a desktop's own shortcuts), where it gives one.
    HotkeyRegistrarFactory registrar = {};
};

class KeypadHost final : public QObject, private QAbstractNativeEventFilter {
  public:
    KeypadHost(QWidget& window, QLineEdit& staging, const KeyTextSource& keys,
               std::span<const HotkeyEntry> table, const KeypadHostOptions& options);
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
    bool hotkeyPressed(const GrabbedKeyPress& press);
    void followActiveWindow();
    void lookForOthersGrabs();
    void watchKeyActivity();
    void pokeSoon(const char* why);

    QWidget& window_;
    qt::Trace trace_;
    std::unique_ptr<X11Session> x11_;
    std::unique_ptr<HotkeyRegistrar> registrar_;
    CountingIdSource ids_;
    X11DeliveryPorts* x11Ports_ = nullptr; // ports_ when on X: joins the keypads' turns
    ForeignGrabs foreignGrabs_;
    std::unique_ptr<OutsideKeys> outsideKeys_;
    std::unique_ptr<DeliveryPorts> ports_;
    qt::TrayIcon tray_;
    std::unique_ptr<KeypadSession> session_;
    std::unique_ptr<QSocketNotifier> keyActivity_;
    bool activeWindowGrabs_ = false;
    std::string displayName_;
    QString applicationTitle_;
};

} // namespace gd::x11

#include "keypad_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "delivery_settings.h"
#include "x11_events.h"
#include "x11_session.h"

namespace gd::x11 {
namespace {

// Where there is no X server there is nothing to grab.
class NoGrabs final : public HotkeyRegistrar {
  public:
    HotkeyStatus RegisterHotKey(HotkeyId, HotkeyModifiers, VirtualKey) override {
        return {false, "no X11 display"};
    }
    void UnregisterHotKey(HotkeyId) override {}
};

std::unique_ptr<X11Session> openSession() {
    if (auto connection = qtX11Connection())
        return std::make_unique<X11Session>(*connection);
    return nullptr;
}

} // namespace

KeypadHost::KeypadHost(QWidget& window, QLineEdit& staging, std::span<const HotkeyEntry> table,
                       ClickKey clickKey, const KeypadHostOptions& options)
    : window_(window), trace_(options.verbose), session_(openSession()),
      noGrabs_(session_ ? nullptr : std::make_unique<NoGrabs>()),
      hotkeys_(table, ids_,
               session_ ? static_cast<HotkeyRegistrar&>(session_->grabs()) : *noGrabs_),
      clickKey_(std::move(clickKey)),
      ports_(window, staging, session_.get(), trace_, [this] { advance(); }),
      delivery_(ports_, x11DeliveryTiming()),
      tray_(window, options.trayIcon, options.applicationTitle) {
    window_.installEventFilter(this);
    if (!session_)
        return;
    session_->root().watchProperties();
    QCoreApplication::instance()->installNativeEventFilter(this);
    auto& activity = session_->keyActivity();
    if (activity.valid()) {
        keyActivity_ = std::make_unique<QSocketNotifier>(activity.fd(), QSocketNotifier::Read);
        connect(keyActivity_.get(), &QSocketNotifier::activated, this, [this] {
            if (session_->keyActivity().takeEvents())
                advance();
        });
    }
}

KeypadHost::~KeypadHost() {
    stop();
    if (session_)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void KeypadHost::start() {
    if (started_)
        return;
    started_ = true;
    hotkeys_.registerAll();
    for (std::size_t i = 0; i < hotkeys_.table().size(); ++i) {
        const auto& status = hotkeys_.status(i);
        trace_("hotkey " + describeCombination(hotkeys_.table()[i]) + ": " +
               (status.held ? std::string("held") : status.reason));
    }
    tray_.add();
}

void KeypadHost::stop() {
    if (!started_)
        return;
    started_ = false;
    hotkeys_.releaseAll();
    tray_.remove();
    trace_("hotkeys released, tray icon removed");
}

void KeypadHost::deliver(const QString& caption) {
    if (session_)
        session_->keyActivity().setArmed(true); // before anything may wait on a key release
    delivery_.click(caption.toStdU16String());
    settle();
}

void KeypadHost::advance() {
    delivery_.poke();
    settle();
}

void KeypadHost::settle() {
    if (!session_)
        return;
    session_->sendKeys(); // before anything that talks to the server on another connection
    if (delivery_.idle())
        session_->keyActivity().setArmed(false);
}

bool KeypadHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::ActivationChange)
        QTimer::singleShot(0, this, [this] { advance(); });
    return false;
}

bool KeypadHost::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto event = decodeXcbEvent(message);
    if (const auto* press = std::get_if<KeyPressOnRoot>(&event)) {
        hotkeyPressed(*press);
        // Qt goes on to record the press's time, which it gives the clipboard when we take it
        // next. With an older time the X server refuses the clipboard to us whenever another
        // keypad or a clipboard manager took it after Qt last heard of an event, and our paste
        // would paste their text.
        return false;
    }

    RootWindow& root = session_->root();
    if (const auto* change = std::get_if<PropertyChanged>(&event)) {
        if (change->window == root.root() && change->property == root.activeWindowAtom()) {
            ports_.activeWindowChanged();
            advance();
        } else if (session_->pasteMark().changed(change->window, change->property)) {
            advance(); // another keypad's text may have been pasted
        }
    } else if (const auto* request = std::get_if<SelectionRequested>(&event)) {
        if (request->selection == root.clipboardAtom() && root.fetchesText(request->target)) {
            if (!root.ofActiveProgram(request->requestor)) {
                // A clipboard manager copies each new text at once. That is not the paste's
                // fetch: replacing our text on it would paste the next text in its place.
                trace_("clipboard fetched by another program");
            } else {
                ports_.clipboardServed();
                // Qt answers the request after this filter: the next copy must wait until it has.
                QTimer::singleShot(0, this, [this] {
                    trace_("clipboard fetched");
                    advance();
                });
            }
        }
    } else if (const auto* clear = std::get_if<SelectionCleared>(&event)) {
        // Another program's copy replaced ours: nobody will fetch it now. Qt lets go of it after
        // this filter.
        if (clear->selection == root.clipboardAtom())
            QTimer::singleShot(0, this, [this] {
                trace_("clipboard taken over");
                advance();
            });
    }
    return false;
}

void KeypadHost::hotkeyPressed(const KeyPressOnRoot& press) {
    if (press.window != session_->root().root())
        return;
    const auto id = session_->grabs().match(press.keycode, press.state);
    if (!id)
        return;
    // The grab would send our own Ctrl+V back to us; the user's keys go where they belong.
    session_->root().ungrabKeyboard(press.time);
    if (trace_.enabled())
        for (std::size_t i = 0; i < hotkeys_.table().size(); ++i)
            if (hotkeys_.identifier(i) == *id)
                trace_("hotkey pressed: " + describeCombination(hotkeys_.table()[i]));
    hotkeys_.HotkeyMessage(*id, clickKey_);
}

} // namespace gd::x11

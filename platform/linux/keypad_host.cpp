#include "keypad_host.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "desktop_grab_probe.h"
#include "message_box.h"
#include "x11_delivery_ports.h"
#include "x11_events.h"
#include "x11_session.h"
#include "xlib_calls.h"

namespace gd::desktop {

using namespace x11;
namespace {

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// GLYPHDECK_ACTIVE_WINDOW_GRABS=0 keeps the hotkeys on the root window alone: the tests' negative
// control for desktops that grab the Super key by itself.
bool activeWindowGrabsWanted() {
    const char* value = std::getenv("GLYPHDECK_ACTIVE_WINDOW_GRABS");
    return !value || std::strcmp(value, "0") != 0;
}

} // namespace

KeypadHost::KeypadHost(QWidget& window, QLineEdit& staging, const KeyTextSource& keys,
                       std::span<const HotkeyEntry> table, DesktopBackend& desktop,
                       const KeypadHostOptions& options)
    : window_(window), trace_(options.verbose),
      tray_(window, options.trayIcon, options.applicationTitle),
      applicationTitle_(options.applicationTitle) {
    if (!desktop.description().empty())
        trace_("desktop: " + desktop.description());
    if (const auto connection = qtX11Connection()) {
        x11_ = std::make_unique<X11Session>(*connection);
        displayName_ = xlib::displayName(connection->display);
    }
    // The desktop may hear of a change while its parts are made, before the session exists.
    const auto poke = [this] {
        if (session_)
            session_->poke();
    };
    HostContext context{window, staging, trace_, poke, options.bound, x11_.get()};
    ports_ = desktop.deliveryPorts(context);
    x11Ports_ = context.x11Ports;
    registrar_ = desktop.hotkeys(
        context, [this](HotkeyId id) { session_->hotkey(id); },
        [this](std::span<const std::pair<HotkeyId, HotkeyStatus>> moved) {
            session_->hotkeysMoved(moved);
        });
    HotkeyRegistrar& registrar = registrar_ ? *registrar_ : x11_->grabs();
    session_ = std::make_unique<KeypadSession>(
        table, SessionPorts{ids_, registrar, *ports_, tray_, keys}, desktop.keyNaming(),
        desktop.timing(), options.deliveryMethod);
    // Application-wide: a click reaches the keypad's native window before its widgets.
    QCoreApplication::instance()->installEventFilter(this);
    if (!x11_)
        return;
    x11_->root().watchPropertiesAndGrabs();
    if (x11Ports_)
        x11Ports_->joinTurns();
    activeWindowGrabs_ = activeWindowGrabsWanted();
    followActiveWindow();
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchKeyActivity();
    watchOwnClipboard();
}

void KeypadHost::start() {
    session_->start();
    if (x11_)
        QTimer::singleShot(0, this, [this] { lookForOthersGrabs(); });
}

void KeypadHost::lookForOthersGrabs() {
    if (!session_->started())
        return;
    const std::string notice =
        session_->othersGrabsFound(QCoreApplication::applicationName().toStdString(),
                                   probeDesktopGrabs(displayName_, session_->hotkeys().table()));
    if (notice.empty())
        return;
    auto* box = new qt::MessageBox(applicationTitle_, QString::fromStdString(notice),
                                   QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    box->setObjectName(QStringLiteral("othersGrabsNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->present();
}

void KeypadHost::followActiveWindow() {
    // Asked with the rest of the desktop: the delivery's ports see the change in the same answers.
    x11_->snapshot().forget();
    activeWindow_ = x11_->snapshot().activeWindow().value_or(0);
    if (activeWindowGrabs_)
        x11_->grabs().alsoGrabOn(activeWindow_);
}

KeypadHost::~KeypadHost() {
    session_->stop();
    if (x11_)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void KeypadHost::watchKeyActivity() {
    auto& activity = x11_->keyActivity();
    if (!activity.valid())
        return;
    keyActivity_ = std::make_unique<QSocketNotifier>(activity.fd(), QSocketNotifier::Read);
    connect(keyActivity_.get(), &QSocketNotifier::activated, this, [this] {
        if (x11_->keyActivity().takeEvents())
            session_->poke();
    });
}

void KeypadHost::watchOwnClipboard() {
    OwnClipboard& own = x11_->ownClipboard();
    if (!own.available())
        return;
    ownEvents_ = std::make_unique<QSocketNotifier>(own.fd(), QSocketNotifier::Read);
    connect(ownEvents_.get(), &QSocketNotifier::activated, this, [this] { ownEvents(true); });
    // Events read while a reply was awaited on the connection leave nothing on its socket for the
    // notifier: they are taken before the event loop sleeps.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { ownEvents(false); });
}

void KeypadHost::ownEvents(bool fromSocket) {
    OwnClipboard& own = x11_->ownClipboard();
    while (const auto raw = own.next(fromSocket)) {
        const auto event = decodeXcbEvent(raw.get());
        if (const auto* request = std::get_if<SelectionRequested>(&event)) {
            selectionRequested(*request);
        } else if (const auto* clear = std::get_if<SelectionCleared>(&event);
                   clear && clear->selection == x11_->root().clipboardAtom()) {
            // Not held any more when our own copy through Qt took it.
            const bool held = own.held();
            own.lost();
            x11_->copyAnswers().ownLost();
            if (held)
                pokeSoon("clipboard taken over");
        }
    }
}

// For events that Qt acts on after our filter has seen them.
void KeypadHost::pokeSoon(const char* why) {
    QTimer::singleShot(0, this, [this, why] {
        if (why)
            trace_(why);
        session_->poke();
    });
}

bool KeypadHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::ActivationChange)
        pokeSoon(nullptr);
    else if (event->type() == QEvent::MouseButtonPress && x11_ && watched == window_.windowHandle())
        session_->desktopEvent(desktop::KeypadPressed{}); // before the click it begins is handled
    return false;
}

bool KeypadHost::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    if (const auto moved = x11_->followMappingChange(message)) {
        session_->hotkeysMoved(*moved);
        return false;
    }
    if (const auto change = x11_->copyAnswers().ownerChange(message)) {
        x11_->copyAnswers().ownerChanged(*change, window_.internalWinId());
        return false;
    }
    const auto event = decodeXcbEvent(message);
    if (const auto* press = std::get_if<GrabbedKeyPress>(&event)) {
        // A hotkey grabbed on the keypad's own window while it is active: Qt must not take it
        // for typing into the keypad, so the press is addressed to the root, where Qt has no
        // window to give it to.
        if (hotkeyPressed(*press) && press->window != x11_->root().root() &&
            QWidget::find(press->window))
            addressToWindow(message, x11_->root().root());
        // Qt goes on to record the press's time, which it gives the clipboard when we take it
        // next. With an older time the X server refuses the clipboard to us whenever another
        // keypad or a clipboard manager took it after Qt last heard of an event, and our paste
        // would paste their text.
        return false;
    }

    RootWindow& root = x11_->root();
    if (const auto* change = std::get_if<PropertyChanged>(&event)) {
        if (change->window == root.root() && change->property == root.activeWindowAtom()) {
            followActiveWindow();
            session_->desktopEvent(desktop::ActiveWindowChanged{});
        } else if (x11_->pressTurns().changed(change->window, change->property)) {
            // Another keypad may have come, or delivered its earlier press.
            session_->desktopEvent(desktop::TurnsChanged{});
        } else if (x11_->pasteMark().changed(change->window, change->property) ||
                   x11_->sessionPasteQueue().changed(change->window, change->property)) {
            session_->poke(); // another keypad's text may have been delivered
        } else if (change->window == root.root() && change->property == root.windowManagerAtom()) {
            root.windowManagerChanged(); // another window manager took over
        } else if (change->window == root.root() && change->property == root.timeAtom()) {
            // Qt records the event's time after this filter: the copy is made again then.
            QTimer::singleShot(0, this, [this] { session_->desktopEvent(desktop::TimeArrived{}); });
        } else if (change->deleted) {
            // A fetcher may have read our answer there.
            session_->desktopEvent(desktop::PropertyDeleted{change->window, change->property});
        }
    } else if (const auto* request = std::get_if<SelectionRequested>(&event)) {
        return selectionRequested(*request);
    } else if (const auto* grab = std::get_if<KeyboardGrabChanged>(&event)) {
        if (grab->window == root.root()) {
            if (grab->began)
                foreignGrabs_.grabBegan(steadyMs());
            else
                foreignGrabs_.grabEnded();
        }
    } else if (const auto* clear = std::get_if<SelectionCleared>(&event)) {
        // Another program's copy replaced ours: nobody will fetch it now. Qt lets go of it after
        // this filter.
        if (clear->selection == root.clipboardAtom()) {
            x11_->copyAnswers().lost();
            // Taken by our own copy (OwnClipboard), it still waits for its paste.
            if (!x11_->ownClipboard().held())
                pokeSoon("clipboard taken over");
        }
    }
    return false;
}

bool KeypadHost::selectionRequested(const SelectionRequested& request) {
    RootWindow& root = x11_->root();
    if (!root.pastedFrom(request.selection) || !root.fetchesText(request.target))
        return x11_->copyAnswers().answer(request); // no text: the targets, the time, the mark
    if (!root.ofActiveProgram(request.requestor, activeWindow_)) {
        // A clipboard manager copies each new text at once. That is not the paste's fetch:
        // replacing our text on it would paste the next text in its place. Told before the
        // answer, which the desktop may watch being read.
        trace_("clipboard fetched by another program");
        session_->desktopEvent(
            desktop::ClipboardFetchedByAnother{request.requestor, request.property, request.time});
        return x11_->copyAnswers().answer(request);
    }
    // The next copy, ours or another keypad's (which waits for our mark to go), must wait until
    // the answer is out. Otherwise a target slow to get its answer gets the next text instead.
    const auto served = [this] {
        trace_("clipboard fetched");
        session_->desktopEvent(desktop::ClipboardServed{});
    };
    if (x11_->copyAnswers().answer(request)) {
        served();
        return true; // answered: Qt must not answer again
    }
    QTimer::singleShot(0, this, served); // Qt answers after this filter
    return false;
}

bool KeypadHost::hotkeyPressed(const GrabbedKeyPress& press) {
    if (!x11_->grabs().grabbedOn(press.window))
        return false;
    const auto id = x11_->grabs().match(press.keycode, press.state);
    if (!id)
        return false;
    // The grab would send our own Ctrl+V back to us; the user's keys go where they belong.
    x11_->root().ungrabKeyboard(press.time);
    // The delivery watches for the hotkey's modifiers to be let go: the watch starts now, and the
    // look at other programs' grabs before the modifier check makes sure the server has it.
    x11_->keyActivity().armSoon();
    session_->hotkey(*id, HotkeyPress{press.time, foreignGrabs_.ourPress(steadyMs())});
    return true;
}

} // namespace gd::desktop

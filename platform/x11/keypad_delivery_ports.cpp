#include "keypad_delivery_ports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "transient_text.h"
#include "x11_session.h"

namespace gd::x11 {
namespace {

// Without X there is nowhere to send keys.
class NoKeys final : public KeyInjector {
  public:
    std::uint32_t MapVirtualKey(VirtualKey) override { return 0; }
    void KeyEvent(std::uint8_t, std::uint8_t, std::uint32_t) override {}
};

} // namespace

KeypadDeliveryPorts::KeypadDeliveryPorts(QWidget& window, QLineEdit& staging, X11Session* session,
                                         const Trace& trace, std::function<void()> poke)
    : window_(window), staging_(staging), session_(session), trace_(trace) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, std::move(poke));
    if (session_)
        activeWindowChanged();
}

void KeypadDeliveryPorts::setStagingText(const std::u16string& text) {
    staging_.setText(QString::fromStdU16String(text));
}

void KeypadDeliveryPorts::selectAllStaging() {
    staging_.selectAll();
}

void KeypadDeliveryPorts::copyStaging() {
    if (session_)
        session_->sendKeys(); // an earlier paste goes out before the clipboard changes
    fetched_ = false;
    // Always a text, even an empty one: a key without text must not paste what the clipboard
    // held before.
    QGuiApplication::clipboard()->setMimeData(transientText(staging_.selectedText()).release());
    if (session_)
        session_->pasteMark().set();
}

bool KeypadDeliveryPorts::keypadActive() const {
    // Asked of the server: the window manager announces a switch only after it happened, and
    // Qt lets a deactivation settle for a while first.
    if (session_)
        return session_->root().inputFocus() == window_.internalWinId();
    return window_.isActiveWindow();
}

bool KeypadDeliveryPorts::hotkeyModifiersHeld() const {
    // A "no" keeps the server for us until the host sends the keys decided on it.
    return session_ && session_->hotkeyModifiersHeld();
}

WindowHandle KeypadDeliveryPorts::previousWindow() const {
    return session_ && session_->root().exists(static_cast<XWindow>(previous_)) ? previous_ : 0;
}

WindowHandle KeypadDeliveryPorts::activeWindow() const {
    if (!session_)
        return 0;
    // While the keyboard focus is still ours, the window manager's announcement may lag behind
    // and still name the window we are returning to.
    const WindowHandle focus = session_->root().inputFocus();
    if (isOwnWindow(focus))
        return focus;
    return session_->root().activeWindow().value_or(0);
}

void KeypadDeliveryPorts::activateWindow(WindowHandle window) {
    if (session_)
        session_->root().requestActivation(static_cast<XWindow>(window),
                                           static_cast<XWindow>(active_));
}

bool KeypadDeliveryPorts::clipboardFetched() const {
    if (!session_)
        return true;
    if (QGuiApplication::clipboard()->ownsClipboard())
        return fetched_;
    return !session_->pasteMark().othersPending();
}

void KeypadDeliveryPorts::clipboardServed() {
    fetched_ = true;
    if (session_)
        session_->pasteMark().clear();
}

KeyInjector& KeypadDeliveryPorts::injector() {
    static NoKeys none;
    if (!session_)
        return none;
    return session_->injector();
}

std::int64_t KeypadDeliveryPorts::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void KeypadDeliveryPorts::wakeAt(std::int64_t deadlineMs) {
    wake_.start(static_cast<int>(std::max<std::int64_t>(0, deadlineMs - nowMs())));
}

void KeypadDeliveryPorts::activeWindowChanged() {
    active_ = session_->root().activeWindow().value_or(0);
    if (trace_.enabled()) {
        char line[40];
        std::snprintf(line, sizeof line, "active window: 0x%llx",
                      static_cast<unsigned long long>(active_));
        trace_(line);
    }
    if (active_ != 0 && !isOwnWindow(active_))
        previous_ = active_;
}

bool KeypadDeliveryPorts::isOwnWindow(WindowHandle window) const {
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const QWindow* w) {
        return w->handle() && static_cast<WindowHandle>(w->winId()) == window;
    });
}

} // namespace gd::x11

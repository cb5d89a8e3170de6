#include "x11_windows.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "x11_session.h"

namespace gd::x11 {

X11Windows::X11Windows(QWidget& window, X11Session& session, const qt::Trace& trace,
                       int activationWaitMs)
    : window_(window), session_(session), trace_(trace), activationWaitMs_(activationWaitMs) {
    activeWindowChanged();
}

bool X11Windows::keypadActive() const {
    // Asked of the server: the window manager announces a switch only after it happened, and
    // Qt lets a deactivation settle for a while first.
    return session_.snapshot().inputFocus() == window_.internalWinId();
}

bool X11Windows::keypadActivating(std::int64_t nowMs) {
    if (!activatingUntil_)
        return false;
    if (nowMs >= *activatingUntil_) {
        activatingUntil_.reset();
        return false;
    }
    // Active by now (the focus may have come since the caller asked keypadActive()): the switch
    // came, and it is the keypad the click is on still.
    if (keypadActive())
        activatingUntil_.reset();
    return true;
}

void X11Windows::keypadPressed(std::int64_t nowMs) {
    // Only a window manager that tells the active window is expected to switch to the keypad:
    // without one a click moves no focus, nor on a keypad that never takes it.
    if (window_.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) || keypadActive() ||
        !session_.snapshot().activeWindow())
        return;
    activatingUntil_ = nowMs + activationWaitMs_;
}

WindowClass X11Windows::windowClass(WindowHandle window) const {
    if (window != classOf_) {
        class_ = session_.root().windowClass(static_cast<XWindow>(window));
        classOf_ = window;
    }
    return class_;
}

WindowHandle X11Windows::previousWindow() const {
    return session_.root().exists(static_cast<XWindow>(previous_)) ? previous_ : 0;
}

WindowHandle X11Windows::activeWindow() const {
    // While the keyboard focus is still ours, the window manager's announcement may lag behind
    // and still name the window we are returning to.
    const WindowHandle focus = session_.snapshot().inputFocus();
    if (isOwnWindow(focus))
        return focus;
    return session_.snapshot().activeWindow().value_or(0);
}

void X11Windows::activateWindow(WindowHandle window) {
    session_.root().requestActivation(static_cast<XWindow>(window), static_cast<XWindow>(active_));
}

void X11Windows::activeWindowChanged() {
    active_ = session_.snapshot().activeWindow().value_or(0);
    if (trace_.enabled()) {
        char line[40];
        std::snprintf(line, sizeof line, "active window: 0x%llx",
                      static_cast<unsigned long long>(active_));
        trace_(line);
    }
    if (active_ != 0 && !isOwnWindow(active_)) {
        previous_ = active_;
        windowClass(active_);
    } else if (active_ == window_.internalWinId() && keypadActive())
        activatingUntil_.reset(); // the click's switch came, also where no delivery looked
}

bool X11Windows::isOwnWindow(WindowHandle window) const {
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const QWindow* w) {
        return w->handle() && static_cast<WindowHandle>(w->winId()) == window;
    });
}

} // namespace gd::x11

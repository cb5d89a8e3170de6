#pragma once
// The delivery's windows on X11: the keypad window's focus, asked of the server; EWMH for the
// window the user came from and for a return to it; the window manager's switch to the keypad
// after a click on it.
#include <cstdint>
#include <optional>

#include "desktop_event.h"
#include "paste_keystroke.h"
#include "root_window.h"
#include "trace.h"

class QWidget;

namespace gd::x11 {

class X11Session;

class X11Windows {
  public:
    // activationWaitMs: how long a click on the keypad waits for the window manager's switch.
    X11Windows(QWidget& window, X11Session& session, const qt::Trace& trace, int activationWaitMs);

    bool keypadActive() const;
    bool keypadActivating(std::int64_t nowMs);
    WindowHandle previousWindow() const;
    WindowHandle activeWindow() const;
    void activateWindow(WindowHandle window);
    WindowClass windowClass(WindowHandle window) const;

    // A mouse button went down on the keypad window, before the click is handled.
    void keypadPressed(std::int64_t nowMs);
    // _NET_ACTIVE_WINDOW changed: the last active window that is not ours is where to return.
    void activeWindowChanged();

  private:
    bool isOwnWindow(WindowHandle window) const;

    QWidget& window_;
    X11Session& session_;
    const qt::Trace& trace_;
    int activationWaitMs_;
    WindowHandle active_ = 0;
    WindowHandle previous_ = 0;
    // The last active window's WM_CLASS, read when it became active: the paste's keystroke is
    // chosen by it while the server is held. A window's class is set before it is mapped.
    mutable WindowHandle classOf_ = 0;
    mutable WindowClass class_;
    // Until when a press on the keypad, made while another window had the focus, waits for the
    // window manager to make the keypad active.
    std::optional<std::int64_t> activatingUntil_;
};

} // namespace gd::x11

#pragma once
// The X11 side of a keypad program, present only when Qt runs on X: the root window, the hotkey
// grabs, the XTest injector, the watch on key activity and the turns on the clipboard.
#include <vector>

#include "hotkey_grabs.h"
#include "key_activity.h"
#include "pending_paste_mark.h"
#include "root_window.h"
#include "x11_connection.h"
#include "xtest_injector.h"

namespace gd::x11 {

class X11Session {
  public:
    explicit X11Session(const X11Connection& connection);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    RootWindow& root() { return root_; }
    HotkeyGrabs& grabs() { return grabs_; }
    XTestInjector& injector() { return injector_; }
    KeyActivity& keyActivity() { return keyActivity_; }
    PendingPasteMark& pasteMark() { return pasteMark_; }
    // Shift, Alt or Super is down, on any keyboard. When none is, the server stays ours until
    // sendKeys(), so that no other client can press one between this answer and the keystrokes
    // sent on it (a Ctrl+V that turns into Super+Ctrl+V pastes nothing).
    bool hotkeyModifiersHeld();
    // Sends the keystrokes gathered so far and lets the server go.
    void sendKeys();

  private:
    void ungrabServer();

    xcb_connection_t* connection_;
    bool serverGrabbed_ = false;
    RootWindow root_;
    HotkeyGrabs grabs_;
    XTestInjector injector_;
    KeyActivity keyActivity_;
    PendingPasteMark pasteMark_;
    std::vector<Keycode> modifierKeys_;
};

} // namespace gd::x11

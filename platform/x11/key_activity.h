#pragma once
// Notice of any key going down or up anywhere on the desktop (XInput2 raw key events on the
// root window), whoever has the focus or a grab, and of any change of the modifiers held (XKB's
// state: XWayland may have a modifier from the compositor with no key of it). Used only while a
// delivery waits for the user to let go of the hotkey's modifiers; it reads no key, it only wakes
// the waiting step.
// It has its own connection, so that its XInput version does not meet Qt's.
//
// It also follows keyboard grabs on the root, as hotkeys are grabbed, from the moment it is made
// (the server tells them as the focus moving to the root for the grab and back, naming no key):
// keys sent while another program's grab holds the keyboard would go to that program. Its own
// connection can be asked at any time, up to the events of this very moment, where Qt's
// connection hands its events over only once the event loop comes to them.
#include <string>

namespace gd::x11 {

class KeyActivity {
  public:
    explicit KeyActivity(const std::string& displayName);
    ~KeyActivity();
    KeyActivity(const KeyActivity&) = delete;
    KeyActivity& operator=(const KeyActivity&) = delete;

    bool valid() const { return display_ != nullptr; }
    int fd() const;
    // Armed: key events are reported from the moment this returns. Disarmed, none is reported
    // any more, and nothing waits for the server.
    void setArmed(bool armed);
    // Armed from the moment the server reads the request, which nothing waits for: the next look
    // at the grabs (keyboardGrabbed(true)) or setArmed(true) makes sure it has.
    void armSoon();
    // Reads what arrived; true when a key went down or up or the modifiers held changed while
    // armed, or a grab began or ended.
    bool takeEvents();
    // A keyboard grab on the root is active, as of now when askServer (a round trip, which must
    // not be made while another connection of ours holds the server), else as of the events
    // read so far. Our own hotkeys' grabs count too until they are let go.
    bool keyboardGrabbed(bool askServer);

  private:
    void* display_ = nullptr;
    int xinputOpcode_ = 0;
    int xkbEvent_ = -1; // XKB's event code, -1 without XKB
    bool armed_ = false;
    bool unconfirmed_ = false; // armed by armSoon(), the server not waited for since
    bool grabbed_ = false;
};

} // namespace gd::x11

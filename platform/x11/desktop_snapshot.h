#pragma once
// What the delivery's checks ask of the server about the desktop: the keypads' turns, the
// keyboard focus, the active window (EWMH), the clipboard's owner and the keyboard's group in use
// and held modifiers.
// The questions go out together, the turns first (so that the clipboard is seen as it is once
// another keypad's press was seen delivered), and their answers, all of one moment of the server,
// serve every check until they are forgotten: at the end of each call into the delivery, on each
// desktop event, after our own copy and under the server grab of the modifier check.
//
// They are asked on a plain connection of our own: on Qt's, each round trip costs two thread
// wake-ups (Qt reads replies on a thread of its own). Only while Qt's connection holds the server
// (the modifier check) are they asked there, the only client the server then listens to. What
// they read does not depend on requests of ours still on their way on Qt's connection: our copy
// is asked for there and waited for before anything follows it.
#include <cstdint>
#include <optional>
#include <string>

#include "property_store.h"
#include "root_window.h"

struct xcb_connection_t;

namespace gd::x11 {

class DesktopSnapshot {
  public:
    // connection: Qt's; displayName: where a connection of our own goes (Qt's serves where it
    // cannot be had); keyboardDevice: the XKB device whose group is asked (-1: none).
    DesktopSnapshot(xcb_connection_t* connection, const std::string& displayName,
                    const RootWindow& root, std::int32_t keyboardDevice);
    ~DesktopSnapshot();
    DesktopSnapshot(const DesktopSnapshot&) = delete;
    DesktopSnapshot& operator=(const DesktopSnapshot&) = delete;

    // Sends the questions unless they are out or answered already; nothing waits.
    void ask();
    // Answers as of the last ask() (made now when none is out), waited for when still on their
    // way.
    XWindow inputFocus();
    // None when the window manager does not tell; 0 when no window is active.
    std::optional<XWindow> activeWindow();
    XWindow clipboardOwner();
    // None without XKB.
    std::optional<int> group();
    // The modifier bits (ShiftMask ... Mod5Mask) of keys held, as XKB has them (its base
    // modifiers; none locked or latched); 0 without XKB.
    std::uint8_t heldModifiers();
    // The answers are of a moment that is over: the next question asks again.
    void forget();
    // Qt's connection holds the server from now (questions go there), or no longer. Questions out
    // on our own connection are answered first: the server would not answer them until the end.
    void serverHeld(bool held);
    // The connection of our own the questions go to while Qt's does not hold the server (Qt's
    // where none could be had).
    xcb_connection_t* ownConnection() const { return own_ ? own_ : qt_; }
    // The keypads' turns on the root (PressTurns), the property asked for as CARDINAL.
    StoredProperty turns();
    void setKeyboardDevice(std::int32_t device) { device_ = device; }
    // The property that holds the keypads' turns, and how much of it to ask for (0: none).
    void askTurns(XAtom property, std::uint32_t longs) {
        turnsAtom_ = property;
        turnsLongs_ = longs;
    }

  private:
    struct Answers {
        XWindow focus = 0;
        std::optional<XWindow> active;
        XWindow owner = 0;
        std::optional<int> group;
        std::uint8_t heldModifiers = 0;
        StoredProperty turns;
    };
    const Answers& answers();

    xcb_connection_t* qt_;
    xcb_connection_t* own_ = nullptr;        // none: Qt's serves
    xcb_connection_t* connection_ = nullptr; // where the questions out were asked
    bool held_ = false;
    const RootWindow& root_;
    std::int32_t device_;
    std::uint8_t xkbOpcode_ = 0; // 0: no XKB
    XAtom turnsAtom_ = 0;
    std::uint32_t turnsLongs_ = 0;
    // Sequence numbers of the questions out, 0 when none is.
    unsigned turns_ = 0, focus_ = 0, active_ = 0, owner_ = 0, state_ = 0;
    std::optional<Answers> answers_;
};

} // namespace gd::x11

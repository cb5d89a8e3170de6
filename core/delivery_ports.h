#pragma once
// What a delivery needs of the platform, one small interface per concern. A front end implements
// them over its window system, usually in one object (DeliveryPorts), and tells the keypad
// session whenever one of the answers may have changed (an X event, a window message) or when a
// time it was asked to wake at has come.
//
// A platform may collect keystrokes and hold on to the display while the delivery decides on
// them (X11 grabs the server from the modifier check until the keys are out). Every call into
// the delivery ends with flush(), so nothing is held once the delivery returns.
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop_event.h"
#include "key_injector.h"
#include "paste_keystroke.h"

namespace gd {

class ClipboardPort {
  public:
    virtual ~ClipboardPort() = default;

    // The text on the clipboard as Unicode text, replacing what it held: always a text, even an
    // empty one, so that a key without text does not paste what the clipboard held before.
    virtual void copy(const std::u16string& text) = 0;
    // Our last copy as the primary selection too, for programs that paste only that.
    virtual void copyAsPrimary() {}
    // Somebody has fetched our last copy from the clipboard, or the clipboard is no longer ours.
    virtual bool clipboardFetched() const = 0;
    // The desktop has taken in our last copy, so a paste sent now pastes it and not the text
    // before. A compositor that hands the X11 clipboard on to Wayland windows learns of a new
    // owner later than the X server does.
    virtual bool clipboardTakenIn() const { return true; }
    // The clipboard holds another program's text that waits for its own paste (another keypad
    // typing into the same window): replacing it now would paste ours twice and theirs never.
    virtual bool anotherPasteAwaited() const { return false; }
    // The keystroke that pastes our last copy has been queued (it goes out on the next flush).
    virtual void pasteQueued() {}
};

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // The keypad window is the active window (true after the user clicked into it).
    virtual bool keypadActive() const = 0;
    // The user has just clicked the keypad, and the desktop is still to make it the active
    // window: some X11 window managers (fluxbox) pass the click on first and focus the window
    // after, so the click arrives while the window the user came from still has the focus, and
    // keys sent then race the window manager's switch to the keypad. True until the keypad is
    // seen active (also the time it is seen so), false after a bound where it never becomes so
    // (asking may forget the click).
    virtual bool keypadActivating() { return false; }
    // The window that was active before the keypad, 0 when unknown or gone.
    virtual WindowHandle previousWindow() const = 0;
    virtual WindowHandle activeWindow() const = 0;
    virtual void activateWindow(WindowHandle window) = 0;
    // What kind of program the window belongs to, which decides the keystroke that pastes there;
    // empty where the platform does not tell (everything then pastes with Ctrl+V).
    virtual WindowClass windowClass(WindowHandle /*window*/) const { return {}; }
};

class KeyboardPort {
  public:
    virtual ~KeyboardPort() = default;

    // Shift, Alt or Win/Super is physically held: a Ctrl+V sent now would not be a plain paste.
    // Asking may hold the display until flush() (see the note at the top).
    virtual bool hotkeyModifiersHeld() = 0;
    // The same, Ctrl included: a character typed now would arrive as a shortcut (Ctrl+ç), which
    // a text field does not insert. Where the platform types characters whatever the modifiers,
    // the hotkey's own ones are enough.
    virtual bool anyModifierHeld() { return hotkeyModifiersHeld(); }
    // Another program holds the keyboard grabbed, as another keypad does from its hotkey's press
    // until it has read it or the key is let go: keys sent now would go to that program, not to
    // the window the user types in. Asked before the modifiers and again after them: the X11
    // front end asks the server on a connection of its own, which must not wait behind the
    // server held for the modifiers' answer; once it is held, it reads what has arrived.
    virtual bool keyboardGrabbedElsewhere() const { return false; }

    virtual KeyInjector& injector() = 0;
    // Types the text as keystrokes of its own characters, where the user is typing, without
    // touching the clipboard. All or nothing: false, with nothing sent, when this desktop cannot
    // type one of its characters.
    virtual bool typeText(const std::u16string& /*text*/) { return false; }
    // Keystrokes of typed text that the platform held back to pace them (see X11's TypingPace)
    // are due; releaseTypedKeys() lets them go out with the next flush.
    virtual bool typedKeysDue() const { return false; }
    virtual void releaseTypedKeys() {}

    // Sends the keystrokes collected so far and lets go of whatever the platform held while
    // the delivery decided on them.
    virtual void flush() = 0;
};

// Keypads take turns in the order their keys were pressed, not in the order they got to handle
// the presses: a busy desktop may hand a later press to one keypad before an earlier one reaches
// the other. Press times are the desktop's clock (0: no press, such as a click, which takes no
// turn), compared only by the platform, whose clock may wrap.
class TurnPort {
  public:
    virtual ~TurnPort() = default;

    // A hotkey press has been read, before it is handled; and once it has been.
    virtual void pressRead(const HotkeyPress& /*press*/) {}
    virtual void pressHandled() {}
    // Tells the other keypads when our earliest press still to be delivered happened (0: none).
    virtual void announceEarliestPress(std::uint32_t /*time*/) {}
    // Another keypad still has to deliver a press that came before this one.
    virtual bool earlierPressElsewhere(std::uint32_t /*time*/) const { return false; }
    // This press was read after another program's keyboard grab began, which may have been
    // another keypad's, reading a press it has not announced yet; true until a keypad has read a
    // press between our previous one and this (the delivery bounds the wait). Forgotten once
    // false.
    virtual bool earlierPressMayBeUnheard(std::uint32_t /*time*/) { return false; }
};

class ClockPort {
  public:
    virtual ~ClockPort() = default;

    // Monotonic milliseconds, and a request to poke() again no later than deadline.
    virtual std::int64_t nowMs() const = 0;
    virtual void wakeAt(std::int64_t deadlineMs) = 0;
};

class TracePort {
  public:
    virtual ~TracePort() = default;

    // Each step as it happens, for --verbose runs and benchmarks.
    virtual void trace(std::string_view /*step*/) {}
};

// What happened on the desktop, for the ports that keep a view of it (see desktop_event.h).
class DesktopWatch {
  public:
    virtual ~DesktopWatch() = default;

    virtual void desktopEvent(const DesktopEvent& /*event*/) {}
};

// All of a platform's delivery ports, as one object hands them to the keypad session.
class DeliveryPorts : public ClipboardPort,
                      public WindowPort,
                      public KeyboardPort,
                      public TurnPort,
                      public ClockPort,
                      public TracePort,
                      public DesktopWatch {};

} // namespace gd

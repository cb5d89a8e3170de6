#pragma once
// The X11 side of a keypad program, present only when Qt runs on X: the keyboard mapping, the
// root window, the hotkey grabs, the XTest injector, the watch on key activity and the turns on
// the clipboard.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "copy_answers.h"
#include "desktop_snapshot.h"
#include "hotkey_grabs.h"
#include "key_activity.h"
#include "keymap.h"
#include "keypad_properties.h"
#include "own_clipboard.h"
#include "pending_paste_mark.h"
#include "root_window.h"
#include "typing_keys.h"
#include "x11_connection.h"
#include "xcb_property_store.h"
#include "xtest_injector.h"

namespace gd::x11 {

class X11Session {
  public:
    using MovedHotkeys = std::vector<std::pair<HotkeyId, HotkeyStatus>>;

    explicit X11Session(const X11Connection& connection);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    RootWindow& root() { return root_; }
    // The desktop as the delivery's checks see it (see DesktopSnapshot).
    DesktopSnapshot& snapshot() { return snapshot_; }
    HotkeyGrabs& grabs() { return grabs_; }
    XTestInjector& injector() { return injector_; }
    KeyActivity& keyActivity() { return keyActivity_; }
    PendingPasteMark& pasteMark() { return pasteMark_; }
    const SessionPasteQueue& sessionPasteQueue() const { return sessionPasteQueue_; }
    // Our place in the keypads' queue on the session's clipboard (see SessionPasteQueue),
    // written with the server grabbed.
    void standInSessionPasteQueue(XWindow own, bool holding, bool waiting);
    PressTurns& pressTurns() { return pressTurns_; }
    CopyAnswers& copyAnswers() { return copyAnswers_; }
    OwnClipboard& ownClipboard() { return ownClipboard_; }
    // Our entry among the keypads' turns (see PressTurns), written with the server grabbed: on
    // the connection of our own (one wake per reply, where Qt's costs two), unless Qt's holds
    // the server, or keys of ours went out on Qt's without a grab whose answer had come (the
    // other keypads must not read a press of ours as delivered before its keys are in).
    void announcePresses(XWindow own, std::uint32_t earliestPending, std::uint32_t latestRead);
    // Shift, Alt or Super is down, on any keyboard. When none is, the server stays ours until
    // sendKeys(), so that no other client can press one between this answer and the keystrokes
    // sent on it (a Ctrl+V that turns into Super+Ctrl+V pastes nothing).
    bool hotkeyModifiersHeld(bool orControl = false);
    // Another program holds the keyboard grabbed (see KeyActivity), as of now while the server
    // is not held; our own hotkeys' grabs are let go as soon as their presses are read.
    bool keyboardGrabbed() { return keyActivity_.keyboardGrabbed(!serverGrabbed_); }
    // Sends the keystrokes gathered so far and lets the server go; false when they could not
    // be sent (a key that no key of this keyboard carries).
    bool sendKeys();
    // Gathers keystrokes that type the text on spare keycodes (see TypingKeys), sent with the
    // rest by sendKeys(); false, with nothing gathered, when a character has no keysym or there
    // are not enough spare keycodes.
    bool typeText(const std::u16string& text, std::int64_t nowMs);
    // Gathers the typed keystrokes whose time has come (see TypingPace) for sendKeys(); tells
    // whether there were any, and when the next ones are due (nullopt when none waits).
    std::pair<bool, std::optional<std::int64_t>> takeTypedKeys(std::int64_t nowMs);
    bool typedKeysWait() const { return typingPace_.nextDue().has_value(); }
    // Typed keystrokes wait whose time has come.
    bool typedKeysDue(std::int64_t nowMs) const {
        const auto due = typingPace_.nextDue();
        return due && *due <= nowMs;
    }
    // Gives the spare keycodes that typed back to the keyboard; keystrokes still waiting are
    // dropped (for the end of the program).
    void restoreTypingKeys();
    int typingKeysKeptMs() const { return typingKeys_.keptMs(); }

    // For every xcb event the program receives: when it tells of a new keyboard mapping (a
    // layout switched with setxkbmap, xmodmap), re-reads it, moves the hotkey grabs to the keys
    // that now carry their letters and digits, and refreshes the keys the injector and the
    // modifier wait use. Gives the combinations that moved, nullopt for any other event.
    std::optional<MovedHotkeys> followMappingChange(const void* xcbEvent);

  private:
    bool sendGathered();
    // Runs what reads and writes the turns with the server grabbed, on the connection that
    // announcePresses() says.
    void withTurnsHeld(const std::function<void()>& write);
    void grabServer();
    void ungrabServer();
    void fetchKeymap();
    void readKeymap();
    void placePasteKey();

    xcb_connection_t* connection_;
    bool serverGrabbed_ = false;
    // The server answered a question asked under our grab: it processes nothing of another
    // connection's until our keys, sent before the grab ends, are in.
    bool grabAnswered_ = false;
    // Keys went out on Qt's connection with no such grab, and nothing was waited for there since.
    bool keysUnordered_ = false;
    Keymap keymap_;
    RootWindow root_;
    DesktopSnapshot snapshot_;
    OwnClipboard ownClipboard_; // on snapshot_'s connection; outlives the mark set on its window
    HotkeyGrabs grabs_;
    XTestInjector injector_;
    KeyActivity keyActivity_;
    XcbPropertyStore properties_;     // before the mark and the turns, which write on destruction
    XcbPropertyStore turnProperties_; // the turns', on our own connection but while Qt's holds
    PendingPasteMark pasteMark_;
    SessionPasteQueue sessionPasteQueue_;
    PressTurns pressTurns_;
    CopyAnswers copyAnswers_;
    TypingKeys typingKeys_;
    TypingPace typingPace_;
    std::vector<Keycode> modifierKeys_;
    std::vector<Keycode> controlKeys_;
    std::uint16_t modifierMask_ = 0; // the modifier bits modifierKeys_ set
    std::uint16_t controlMask_ = 0;  // and controlKeys_
    std::vector<Keycode> heldKeys_;  // of controlKeys_, down when last looked at
    Keycode pasteSpare_ = 0;         // a keycode we mapped to V
};

} // namespace gd::x11

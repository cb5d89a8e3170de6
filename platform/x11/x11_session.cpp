#include "x11_session.h"

#include <algorithm>
#include <span>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "delivery_settings.h"
#include "x11_events.h"
#include "xlib_calls.h"

namespace gd::x11 {
namespace {

constexpr Keysym kHotkeyModifiers[] = {XKB_KEY_Shift_L, XKB_KEY_Shift_R, XKB_KEY_Alt_L,
                                       XKB_KEY_Alt_R,   XKB_KEY_Meta_L,  XKB_KEY_Meta_R,
                                       XKB_KEY_Super_L, XKB_KEY_Super_R};
constexpr Keysym kControls[] = {XKB_KEY_Control_L, XKB_KEY_Control_R};

std::vector<Keycode> keysCarrying(const Keymap& keymap, std::span<const Keysym> syms) {
    std::vector<Keycode> keys;
    for (Keysym sym : syms)
        for (Keycode code : keymap.keycodesFor(sym))
            keys.push_back(code);
    return keys;
}

std::uint16_t modifiersOf(const Keymap& keymap, std::span<const Keysym> syms) {
    std::uint16_t mask = 0;
    for (Keysym sym : syms)
        mask |= keymap.modifierMaskOf(sym);
    return mask;
}

} // namespace

X11Session::X11Session(const X11Connection& c)
    : connection_(c.xcb), keymap_(Keymap::fetch(c.xcb)), root_(c.xcb, c.root),
      snapshot_(c.xcb, xlib::displayName(c.display), root_, keymap_.device()),
      ownClipboard_(snapshot_.ownConnection() != c.xcb ? snapshot_.ownConnection() : nullptr,
                    root_),
      grabs_(c.xcb, c.root, keymap_), injector_(c.xcb, c.display, keymap_, snapshot_),
      keyActivity_(xlib::displayName(c.display)), properties_(c.xcb),
      turnProperties_(snapshot_.ownConnection()),
      pasteMark_(c.xcb, properties_, snapshot_, root_.intern(kPastePendingName)),
      sessionPasteQueue_(properties_, root_.root(), root_.intern(kSessionPastePendingName)),
      pressTurns_(turnProperties_, root_.root(), root_.intern(kPressTurnsName)),
      copyAnswers_(c.xcb, root_), typingKeys_(c.xcb, x11TypingKeysKeptMs()),
      typingPace_(kTypingMappingGapMs) {
    snapshot_.askTurns(pressTurns_.atom(), PressTurns::kLongsAsked);
    readKeymap();
}

X11Session::~X11Session() {
    restoreTypingKeys();
    withTurnsHeld([this] { pressTurns_.withdraw(); });
    grabServer();
    sessionPasteQueue_.withdraw();
    ungrabServer();
    if (pasteSpare_ && keymap_.carriesOnly(pasteSpare_, XKB_KEY_v))
        mapSpare(connection_, pasteSpare_, 0);
}

void X11Session::readKeymap() {
    placePasteKey();
    modifierKeys_ = keysCarrying(keymap_, kHotkeyModifiers);
    controlKeys_ = modifierKeys_;
    const auto controls = keysCarrying(keymap_, kControls);
    controlKeys_.insert(controlKeys_.end(), controls.begin(), controls.end());
    modifierMask_ = modifiersOf(keymap_, kHotkeyModifiers);
    controlMask_ = modifierMask_ | modifiersOf(keymap_, kControls);
}

void X11Session::placePasteKey() {
    // Applications read Ctrl with the keysym that the key carries in the group in use: a key
    // that has V in another group only (us,ru switched to Russian) pastes nothing in Tk, and
    // the US position of V pastes nothing where no group has V. A keycode that no physical key
    // sends, mapped to V in every group, is taken as Ctrl+V everywhere. It stays mapped while
    // the keymap needs it: a mapping changed just around the keystroke could be read by the
    // application only after it was changed back.
    const bool ours = pasteSpare_ && keymap_.carriesOnly(pasteSpare_, XKB_KEY_v);
    if (keymap_.everyGroupHas(XKB_KEY_v, ours ? pasteSpare_ : 0)) {
        if (ours)
            mapSpare(connection_, pasteSpare_, 0);
        pasteSpare_ = 0;
    } else if (!ours) {
        pasteSpare_ = keymap_.spareKeycode();
        if (pasteSpare_ == 0)
            return;
        mapSpare(connection_, pasteSpare_, XKB_KEY_v);
    } else {
        return;
    }
    fetchKeymap(); // the server has the change before this reply
}

void X11Session::fetchKeymap() {
    keymap_ = Keymap::fetch(connection_);
    keymap_.setBorrowed(typingKeys_.borrowed());
    snapshot_.setKeyboardDevice(keymap_.device());
}

std::optional<X11Session::MovedHotkeys> X11Session::followMappingChange(const void* xcbEvent) {
    if (!isKeyboardMappingChange(xcbEvent, keymap_.xkbFirstEvent()))
        return std::nullopt;
    // Our own typing changes the mapping of spare keycodes, which are no keys of the keyboard:
    // nothing to re-read, and no hotkey may move onto them.
    if (const auto keys = changedKeys(xcbEvent, keymap_.xkbFirstEvent());
        keys && typingKeys_.onlyOurs(keys->first, keys->second))
        return std::nullopt;
    typingKeys_.reconcile();
    fetchKeymap();
    readKeymap();
    return grabs_.follow(keymap_);
}

bool X11Session::hotkeyModifiersHeld(bool orControl) {
    grabServer();
    // The checks that follow the answer (which window the keys go to) see the desktop as it is
    // held, asked in the same round trip.
    snapshot_.forget();
    snapshot_.ask();
    heldKeys_ = keysDown(connection_, controlKeys_);
    grabAnswered_ = true;
    const auto& asked = orControl ? controlKeys_ : modifierKeys_;
    const bool keyDown = std::any_of(heldKeys_.begin(), heldKeys_.end(), [&](Keycode k) {
        return std::find(asked.begin(), asked.end(), k) != asked.end();
    });
    // A modifier can be in effect with no key of it down: XWayland takes the modifiers from the
    // compositor, which may keep the key itself to itself (mutter's overlay key, Super, once
    // another key came while it was held). The window with the focus sees it all the same.
    const bool inEffect = (snapshot_.heldModifiers() & (orControl ? controlMask_ : modifierMask_));
    if (!keyDown && !inEffect)
        return false;
    ungrabServer();
    return true;
}

void X11Session::announcePresses(XWindow own, std::uint32_t earliestPending,
                                 std::uint32_t latestRead) {
    withTurnsHeld([&] {
        // Whether the other keypads still run is asked with the list, for those it held last
        // time.
        turnProperties_.expect(pressTurns_.othersKnown());
        pressTurns_.announce(own, earliestPending, latestRead);
        turnProperties_.expect({});
    });
}

void X11Session::withTurnsHeld(const std::function<void()>& write) {
    xcb_connection_t* own = snapshot_.ownConnection();
    if (serverGrabbed_ || keysUnordered_ || own == connection_) {
        // Qt's connection: the server listens to it alone while it holds the server, and the
        // turns' answer there comes after our keys.
        const bool grabbed = serverGrabbed_;
        grabServer();
        write();
        keysUnordered_ = false;
        if (!grabbed)
            ungrabServer();
        return;
    }
    // Nothing waits on Qt's connection in between: a grab on one connection waiting for the
    // other would never end.
    xcb_grab_server(own);
    write();
    xcb_ungrab_server(own);
    xcb_flush(own);
}

void X11Session::standInSessionPasteQueue(XWindow own, bool holding, bool waiting) {
    const bool grabbed = serverGrabbed_;
    grabServer();
    sessionPasteQueue_.stand(own, holding, waiting);
    if (!grabbed)
        ungrabServer();
}

bool X11Session::sendKeys() {
    if (injector_.pending() && !grabAnswered_)
        keysUnordered_ = true;
    const bool sent = sendGathered();
    ungrabServer();
    return sent;
}

bool X11Session::sendGathered() {
    if (!injector_.pending())
        return true;
    // A hotkey pressed since, whose key is still down, keeps the keyboard grabbed for us (also
    // after the user let go of its modifiers): our keys would come back to us instead of
    // reaching the window with the focus. Its press is already on its way.
    root_.ungrabKeyboard(XCB_CURRENT_TIME);
    // A Ctrl the user holds (the next hotkey's, another keypad's Ctrl+1) stays down: our
    // paste's own release of it would turn the user's next key into a plain one.
    const bool sent = injector_.send(heldKeys_);
    heldKeys_.clear();
    return sent;
}

bool X11Session::typeText(const std::u16string& text, std::int64_t nowMs) {
    const auto keysyms = keysymsForText(text);
    if (!keysyms)
        return false;
    // Held until sendKeys(): nobody else takes the keycodes found spare, or changes them back
    // before our keys are out.
    grabServer();
    const auto keystrokes = typingKeys_.place(*keysyms, nowMs);
    if (!keystrokes)
        return false;
    typingPace_.add(*keystrokes);
    return true;
}

std::pair<bool, std::optional<std::int64_t>> X11Session::takeTypedKeys(std::int64_t nowMs) {
    const auto keystrokes = typingPace_.take(nowMs);
    for (const auto& keystroke : keystrokes) {
        injector_.addCharacterKeystroke(keystroke.keycode, keystroke.mapFirst);
        if (keystroke.mapFirst)
            typingKeys_.mapped(keystroke.keycode);
    }
    return {!keystrokes.empty(), typingPace_.nextDue()};
}

void X11Session::restoreTypingKeys() {
    const bool grabbed = serverGrabbed_;
    grabServer();
    typingPace_.clear();
    typingKeys_.restoreAll();
    if (!grabbed)
        ungrabServer();
}

void X11Session::grabServer() {
    if (serverGrabbed_)
        return;
    snapshot_.serverHeld(true);
    xcb_grab_server(connection_);
    serverGrabbed_ = true;
    turnProperties_.setConnection(connection_);
}

void X11Session::ungrabServer() {
    if (!serverGrabbed_)
        return;
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
    serverGrabbed_ = false;
    grabAnswered_ = false;
    turnProperties_.setConnection(snapshot_.ownConnection());
    snapshot_.serverHeld(false);
    heldKeys_.clear(); // known only while the server stays ours
}

} // namespace gd::x11

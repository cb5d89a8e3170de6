/*
 * Puts the delivery's operations onto one Wayland connection: the clipboard, our keyboard, the
 * modifier check and the window list. open() builds them in order of need and gives up with a
 * reason at the first required one that is lacking; the modifier check and the window list may be
 * absent. Events come in through the pump and reach the delivery as pokes, as does the end of the
 * timer that wakeAt() sets. What the delivery then asks for goes out in flush().
 */
#include "keypad_delivery_ports.h"

#include <algorithm>
#include <chrono>

#include "data_control_clipboard.h"
#include "event_pump.h"
#include "fake_input_keyboard.h"
#include "held_modifiers.h"
#include "utf.h"
#include "virtual_keyboard.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

// KWin offers fake input only to programs listed for it.
std::string noKeyboardReason(const Connection& connection) {
    const Compositor compositor = connection.compositor();
    if (compositor == Compositor::KWin)
        return "KWin does not let this program type (org_kde_kwin_fake_input): its .desktop "
               "entry must name it at this path with "
               "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input (the installed package's "
               "entry does: once KDE's cache has indexed it, after " +
               std::string(serviceCacheCommand()) + " or a new login, nothing more is needed)";
    return std::string(messageSubject(compositor)) +
           " offers no virtual keyboard (zwp_virtual_keyboard_v1)";
}

} // namespace

std::unique_ptr<KeypadDeliveryPorts> KeypadDeliveryPorts::open(Hooks hooks, std::string& whyNot) {
    std::unique_ptr<KeypadDeliveryPorts> self(new KeypadDeliveryPorts(std::move(hooks)));
    self->connection_ = Connection::open();
    if (!self->connection_) {
        whyNot = "no Wayland compositor (WAYLAND_DISPLAY) answers";
        return nullptr;
    }
    Connection& connection = *self->connection_;
    if (!connection.seat()) {
        whyNot = "the compositor offers no seat";
        return nullptr;
    }
    // A virtual keyboard is preferred to fake input, because only it can type text directly. If it
    // is offered but cannot be made, fake input is not tried and open() fails below.
    if (connection.virtualKeyboards()) {
        auto keyboard = VirtualKeyboard::create(connection, VirtualKeyInjector::keysyms());
        if (keyboard && self->hooks_.keymapResets)
            keyboard->followKeymapResets(self->hooks_.keymapResets);
        // The plain pointer is taken before the move empties keyboard; keyboard_ owns the object,
        // and both point to the same one.
        self->virtualKeyboard_ = keyboard.get();
        self->keyboard_ = std::move(keyboard);
    } else if (connection.fakeInput()) {
        self->keyboard_ =
            FakeInputKeyboard::create(connection, FakeInputKeyboard::Keys::OfCurrentLayout);
    }
    if (!self->keyboard_) {
        // Asks in the same order as the choice above, so the reason belongs to the way that was
        // tried.
        whyNot = connection.virtualKeyboards() ? "no keymap could be made for the virtual keyboard"
                 : connection.fakeInput()      ? "KWin's fake input gives no keyboard"
                                               : noKeyboardReason(connection);
        return nullptr;
    }
    self->injector_ = std::make_unique<VirtualKeyInjector>(*self->keyboard_);
    // Captures the object's address, not self, which is moved out on return. The callbacks are
    // handed to parts this object owns.
    const auto poke = [raw = self.get()] {
        if (raw->hooks_.poke)
            raw->hooks_.poke();
    };
    if (self->keyboard_->sharesUserModifiers()) {
        self->held_ = openHeldModifiers(connection, *self->keyboard_, poke, self->hooks_.trace);
        // A missing check is traced but does not stop the opening: hotkeyModifiersHeld() then says
        // false and pastes do not wait.
        if (!self->held_)
            self->trace("wayland: no modifier check; a paste may meet held modifier keys");
    }
    self->clipboard_ = DataControlClipboard::create(connection, poke);
    if (!self->clipboard_) {
        whyNot = "the compositor offers no clipboard without focus (zwlr_data_control_v1)";
        return nullptr;
    }
    // Made last, when the keyboard, the modifier check and the clipboard that its events concern
    // are in place.
    self->pump_ = std::make_unique<EventPump>(connection, poke, [raw = self.get()] {
        raw->trace("wayland: the compositor went away");
        if (raw->hooks_.lost)
            raw->hooks_.lost();
    });
    return self;
}

KeypadDeliveryPorts::KeypadDeliveryPorts(Hooks hooks) : hooks_(std::move(hooks)) {
    wake_.setSingleShot(true);
    // Qt's default coarse timer may be off by some five percent; the delivery's deadlines are in
    // milliseconds.
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [this] {
        if (hooks_.poke)
            hooks_.poke();
    });
}

// Defined here, where the types that the header only declares are complete. Members go in reverse
// order, so the pump ends before the clipboard and the keyboard, and the connection outlasts them
// all.
KeypadDeliveryPorts::~KeypadDeliveryPorts() = default;

void KeypadDeliveryPorts::copy(const std::u16string& text) {
    clipboard_->setText(toUtf8(text));
}

// Asking has effects: with KWin's key states the first call sends the question and says true, and
// an answer that none is held is used up by the call that returns it. Ask once for each paste, not
// just to look.
bool KeypadDeliveryPorts::hotkeyModifiersHeld() {
    return held_ && held_->held();
}

// 0 stands for no window, both without a window list and when the list knows of none.
WindowHandle KeypadDeliveryPorts::previousWindow() const {
    return hooks_.windows ? hooks_.windows->previous() : 0;
}

WindowHandle KeypadDeliveryPorts::activeWindow() const {
    return hooks_.windows ? hooks_.windows->active() : 0;
}

void KeypadDeliveryPorts::activateWindow(WindowHandle window) {
    if (hooks_.windows)
        hooks_.windows->activate(window);
}

bool KeypadDeliveryPorts::clipboardFetched() const {
    return clipboard_->fetched();
}

// False without a virtual keyboard, so the caller can tell that nothing was typed.
bool KeypadDeliveryPorts::typeText(const std::u16string& text) {
    // KWin's fake input types keys of the user's layout only: no keymap of our own to type in.
    return virtualKeyboard_ && virtualKeyboard_->type(toUtf32(text));
}

// A steady clock, so a change of the system time moves no deadline. Its zero point is arbitrary:
// deadlines for wakeAt() must be reckoned from this value.
std::int64_t KeypadDeliveryPorts::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void KeypadDeliveryPorts::wakeAt(std::int64_t deadlineMs) {
    // A deadline of 500 at time 480 waits 20 ms; one already past gives 0 and fires on the next
    // turn of the event loop, since a negative interval is no valid wait. Starting the timer again
    // replaces the earlier deadline, so only the latest one counts.
    wake_.start(static_cast<int>(std::max<std::int64_t>(0, deadlineMs - nowMs())));
}

void KeypadDeliveryPorts::flush() {
    // Every poke ends here, the one after sway's keyboards settled too: our keymap goes back
    // then if it may have been replaced, not on the path of the next press.
    if (virtualKeyboard_)
        virtualKeyboard_->restoreKeymap();
    // The clipboard and the keys share one connection, so the compositor sees the new clipboard
    // before the Ctrl+V that pastes it.
    connection_->flush();
}

void KeypadDeliveryPorts::trace(std::string_view step) {
    if (hooks_.trace)
        hooks_.trace(step);
}

} // namespace gd::wayland

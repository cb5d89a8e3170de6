#pragma once
// The X events the front end acts on, read out of xcb's event structures.
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "keymap.h"
#include "root_window.h"

namespace gd::x11 {

struct GrabbedKeyPress {
    XWindow window; // where the grab sits: the root, or the active window
    Keycode keycode;
    std::uint16_t state;
    std::uint32_t time;
};

struct PropertyChanged {
    XWindow window;
    XAtom property;
    bool deleted; // as a requestor does once it has read our answer
};

struct SelectionRequested {
    XWindow owner; // ours that the request is for
    XAtom selection;
    XAtom target;
    XWindow requestor;  // the window of the client asking
    XAtom property;     // where the answer goes on it
    std::uint32_t time; // the owner time the requestor names (0: none)
};

// Another client took the selection from us.
struct SelectionCleared {
    XAtom selection;
};

// A keyboard grab began or ended, told as focus moving to the grab window and back (reported on
// the root for a grab on the root, as hotkeys are grabbed). No key is named.
struct KeyboardGrabChanged {
    XWindow window;
    bool began;
};

using XEventOfInterest = std::variant<std::monostate, GrabbedKeyPress, PropertyChanged,
                                      SelectionRequested, SelectionCleared, KeyboardGrabChanged>;

XEventOfInterest decodeXcbEvent(const void* event);

// Makes a key event look as if it had been reported on another window.
void addressToWindow(void* keyEvent, XWindow window);

// The keyboard mapping changed: the core MappingNotify for keys or modifiers, or XKB's new
// keyboard or map notify (xkbFirstEvent: the extension's first event, 0 without XKB).
bool isKeyboardMappingChange(const void* event, std::uint8_t xkbFirstEvent);

// The keycodes (first, last) of a keyboard mapping change that changed nothing but what some
// keys carry; nullopt for any other change (modifiers, key types, a new keyboard).
std::optional<std::pair<Keycode, Keycode>> changedKeys(const void* event,
                                                       std::uint8_t xkbFirstEvent);

} // namespace gd::x11

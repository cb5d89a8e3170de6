/*
 * Tells from two given values whether the session is Wayland's, and words the notice for a session
 * where the keypad cannot type. Neither function reads the environment itself.
 */
#include "display_session.h"

namespace gd {

// Either sign is enough: a named display counts even when the session type says "x11". The type
// must match exactly, in small letters.
bool isWaylandSession(const SessionEnvironment& environment) {
    return !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
}

std::string waylandSessionNotice(std::string_view programName, std::string_view whyNot,
                                 bool clipboardWithoutFocus) {
    const std::string name(programName);
    // The one item that depends on the clipboard; both wordings end in a newline because the next
    // item follows directly.
    const std::string others = clipboardWithoutFocus
                                   ? "- A hotkey or \"" + name +
                                         " --press N\" puts its text on the clipboard too: press "
                                         "Ctrl+V after it.\n"
                                   : "- Hotkeys and \"" + name +
                                         " --press N\" cannot reach the clipboard here: the "
                                         "compositor gives it only to the window in front.\n";
    // whyNot lands inside parentheses in mid-sentence, so it reads best as a phrase without a full
    // stop.
    return "This is a Wayland session, and " + name + " cannot type into other programs here (" +
           std::string(whyNot) +
           ").\n\n"
           "- Clicking a key puts its text on the clipboard: click into your text and press "
           "Ctrl+V to paste it.\n" +
           others +
           "- Its hotkeys reach only X11 (XWayland) windows.\n"
           "- The keypad still shows each key's characters with their names and codes (hover "
           "over a key).\n\n"
           "To have " +
           name +
           " type for you, log in to an X11 session (often called \"Xorg\" on the login "
           "screen), use GNOME with its remote desktop portal, or use a wlroots compositor "
           "such as sway or labwc and bind the hotkeys there (" +
           name + " --print-bindings sway, or labwc).";
}

} // namespace gd

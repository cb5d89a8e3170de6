#include "display_session.h"

namespace gd {

bool isWaylandSession(const SessionEnvironment& environment) {
    return !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
}

std::string waylandSessionNotice(std::string_view programName, std::string_view whyNot) {
    const std::string name(programName);
    return "This is a Wayland session, and " + name + " cannot type into other programs here (" +
           std::string(whyNot) +
           ").\n\n"
           "- Clicking a key or pressing a hotkey types nothing outside the keypad.\n"
           "- Its hotkeys reach only X11 (XWayland) windows.\n"
           "- The keypad still shows each key's characters with their names and codes (hover "
           "over a key).\n\n"
           "To type with " +
           name +
           ", log in to an X11 session (often called \"Xorg\" on the login screen), or use sway "
           "or another wlroots compositor and bind the hotkeys there (" +
           name + " --print-bindings sway).";
}

} // namespace gd

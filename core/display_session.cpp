#include "display_session.h"

namespace gd {

bool isWaylandSession(const SessionEnvironment& environment) {
    return !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
}

std::string waylandSessionNotice(std::string_view programName) {
    const std::string name(programName);
    return "This is a Wayland session. " + name +
           " works in X11 sessions only for now, so here:\n\n"
           "- its hotkeys do nothing;\n"
           "- clicking a key does not type into other programs.\n\n"
           "The keypad still shows each key's characters, their names and codes (hover over a "
           "key). To type with " +
           name +
           ", log out and choose an X11 session (often called \"Xorg\" or \"on Xorg\") on the "
           "login screen.";
}

} // namespace gd

#pragma once
// Which kind of graphical session the program was started in, decided from the environment
// alone, and what a person is told when the keypad cannot do its work there.
#include <optional>
#include <string>
#include <string_view>

namespace gd {

// The values of WAYLAND_DISPLAY and XDG_SESSION_TYPE; an unset variable is empty.
struct SessionEnvironment {
    std::string_view waylandDisplay;
    std::string_view sessionType;
};

// A Wayland compositor is named, or the login manager says the session is Wayland's.
bool isWaylandSession(const SessionEnvironment& environment);

// Shown once at start in a Wayland session whose compositor cannot take the keypad's typing
// (whyNot says why): what works there, what does not, and that the user pastes with Ctrl+V.
// clipboardWithoutFocus: the keypad can put text on the clipboard while another window has the
// focus (it runs on XWayland), so hotkeys and --press leave their text there too.
std::string waylandSessionNotice(std::string_view programName, std::string_view whyNot,
                                 bool clipboardWithoutFocus);

// --check-hotkeys' first line in a Wayland session (the check then fails): the combinations it
// checks are X11 grabs, which Wayland programs never hand over.
inline constexpr std::string_view kWaylandCheckLine =
    "Wayland session: these hotkeys reach X11 (XWayland) windows only; bind them in the "
    "compositor instead (--print-bindings)";

// --check-hotkeys' line where the compositor takes no typing from programs: the user pastes.
inline constexpr std::string_view kPasteYourselfCheckLine =
    "Typing: this desktop takes no keys from programs; a key's text goes on the clipboard, "
    "press Ctrl+V to paste it";

} // namespace gd

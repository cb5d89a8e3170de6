#pragma once
// Which Linux desktop the keypads run on, decided once at start from what the session shows:
// the X display and the Wayland compositor's globals. A compositor counts as GNOME's mutter, KWin
// or a wlroots one by what it offers (wayland::identifyCompositor names which).
#include <string_view>

namespace gd::desktop {

struct SessionLook {
    bool x11Display = false;      // DISPLAY names an X server (X11, or XWayland beside Wayland)
    bool waylandAnswers = false;  // a compositor answered on WAYLAND_DISPLAY
    bool virtualKeyboard = false; // it offers a keyboard of our own (zwp_virtual_keyboard_v1)
    bool dataControl = false;     // and a clipboard without focus (zwlr_data_control_v1)
    bool kwin = false;            // it is KWin, by what KWin alone shows
};

enum class DesktopKind {
    Gnome,     // a compositor that takes no keys from programs: XWayland, remote desktop
    KWin,      // fake input, KWin's window list and kglobalaccel's shortcuts
    Wlroots,   // a virtual keyboard and data-control (sway and other wlroots compositors)
    X11,       // no compositor answers: X11 grabs, XTest and the X11 clipboard
    Offscreen, // neither: the clipboard alone
};

DesktopKind chooseDesktop(const SessionLook& look);

// Why that kind was chosen, for the trace.
std::string_view reasonFor(DesktopKind kind);

} // namespace gd::desktop

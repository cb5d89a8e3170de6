#include "desktop_choice.h"

namespace gd::desktop {

DesktopKind chooseDesktop(const SessionLook& look) {
    // First: a compositor that offers no way for programs to type or to own the clipboard
    // (GNOME's mutter) leaves only its XWayland and its remote desktop; the checks below would
    // all fail there.
    if (look.waylandAnswers && !look.virtualKeyboard && !look.dataControl)
        return DesktopKind::Gnome;
    // KWin before the wlroots way: KWin types through its fake input, which it offers only to
    // programs listed for it, and keeps one modifier state for every keyboard.
    if (look.waylandAnswers && look.kwin)
        return DesktopKind::KWin;
    if (look.waylandAnswers)
        return DesktopKind::Wlroots;
    // No compositor answers: X is all there is, even in a session the login manager calls
    // Wayland's (the X11 desktop then tells the user what cannot work).
    if (look.x11Display)
        return DesktopKind::X11;
    return DesktopKind::Offscreen;
}

std::string_view reasonFor(DesktopKind kind) {
    switch (kind) {
    case DesktopKind::Gnome:
        return "GNOME: the compositor takes no keys from programs (no virtual keyboard, no "
               "data-control)";
    case DesktopKind::KWin:
        return "KWin: the compositor shows KWin's own interfaces";
    case DesktopKind::Wlroots:
        return "wlroots: the compositor offers a virtual keyboard or data-control";
    case DesktopKind::X11:
        return "X11: no Wayland compositor answers, an X display does";
    case DesktopKind::Offscreen:
        return "offscreen: neither a Wayland compositor nor an X display answers";
    }
    return {};
}

} // namespace gd::desktop

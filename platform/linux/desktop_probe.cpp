/*
 * Turns what the session shows into one backend: environment variables and a Wayland connection
 * fill a SessionLook, chooseDesktop maps that to a kind, and make builds the matching class. The
 * compositor's identity travels beside the look, because the wlroots backend and the trace text
 * need it while the choice needs only the kwin flag.
 */
#include "desktop_probe.h"

#include <cstdlib>
#include <string>

#include "desktop_choice.h"
#include "display_session.h"
#include "gnome_desktop.h"
#include "kwin_desktop.h"
#include "offscreen_desktop.h"
#include "wayland_connection.h"
#include "wlroots_desktop.h"
#include "x11_desktop.h"

namespace gd::desktop {
namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    // Unset and set to nothing both come out empty, so DISPLAY= counts as no X display.
    return value ? std::string_view(value) : std::string_view();
}

// compositor is written only when a connection opens; otherwise the caller's Unknown stands and
// the Wayland flags stay false.
SessionLook lookAtSession(wayland::Compositor& compositor) {
    SessionLook look;
    look.x11Display = !variable("DISPLAY").empty();
    if (const auto connection = wayland::Connection::open()) {
        look.waylandAnswers = true;
        look.virtualKeyboard = connection->virtualKeyboards() != nullptr;
        look.dataControl = connection->dataControl() != nullptr;
        compositor = connection->compositor();
        look.kwin = compositor == wayland::Compositor::KWin;
    }
    return look;
}

std::unique_ptr<DesktopBackend> make(DesktopKind kind, const DesktopProgram& program,
                                     const SessionLook& look, wayland::Compositor compositor,
                                     bool waylandSession) {
    switch (kind) {
    case DesktopKind::Gnome:
        return std::make_unique<gnome::GnomeDesktop>(program, look.x11Display, waylandSession);
    case DesktopKind::KWin:
        return std::make_unique<wayland::KWinDesktop>(program, waylandSession);
    case DesktopKind::Wlroots:
        return std::make_unique<wayland::WlrootsDesktop>(program, compositor, waylandSession);
    case DesktopKind::X11:
        return std::make_unique<x11::X11Desktop>(program, waylandSession);
    // Leaves the switch for the shared return below, so the result is never null.
    case DesktopKind::Offscreen:
        break;
    }
    return std::make_unique<qt::OffscreenDesktop>(program, waylandSession);
}

} // namespace

std::unique_ptr<DesktopBackend> probeDesktop(const DesktopProgram& program) {
    wayland::Compositor compositor = wayland::Compositor::Unknown;
    const SessionLook look = lookAtSession(compositor);
    // Judged from the variables alone, apart from waylandAnswers: the X11 and offscreen backends
    // learn of a Wayland session even where no compositor answered.
    const bool waylandSession =
        isWaylandSession({variable("WAYLAND_DISPLAY"), variable("XDG_SESSION_TYPE")});
    const DesktopKind kind = chooseDesktop(look);
    auto backend = make(kind, program, look, compositor, waylandSession);
    std::string description(reasonFor(kind));
    if (look.waylandAnswers)
        description += std::string(" (") + std::string(wayland::displayName(compositor)) + ")";
    backend->describe(description);
    return backend;
}

} // namespace gd::desktop

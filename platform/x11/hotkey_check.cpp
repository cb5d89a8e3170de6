#include "hotkey_check.h"

#include <memory>
#include <xcb/xcb.h>

#include "desktop_grab_probe.h"
#include "desktop_names.h"
#include "hotkey_grabs.h"
#include "hotkey_health.h"

namespace gd::x11 {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

HotkeyCheck checkOn(xcb_connection_t* connection, int screen, std::span<const HotkeyEntry> table) {
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // xcb_connect gives the screen as a number, but the roots come as an iterator: screen 1 is one
    // step on.
    for (int i = 0; i < screen && roots.rem; ++i)
        xcb_screen_next(&roots);
    HotkeyGrabs grabs(connection, roots.data->root);
    CountingIdSource ids;
    return checkHotkeys(table, ids, grabs, winKeyName(Desktop::X11), probeDesktopGrabs({}, table));
}

} // namespace

int checkHotkeys(std::span<const HotkeyEntry> table, bool waylandSession, std::FILE* out) {
    int screen = 0;
    const Connection connection(xcb_connect(nullptr, &screen), &xcb_disconnect);
    HotkeyCheck check;
    if (xcb_connection_has_error(connection.get())) {
        UnavailableRegistrar none("no X11 display");
        CountingIdSource ids;
        check = checkHotkeys(table, ids, none, winKeyName(Desktop::X11));
    } else {
        check = checkOn(connection.get(), screen, table);
    }
    if (waylandSession)
        check = inWaylandSession(check);
    std::fputs(check.report.c_str(), out);
    std::fflush(out);
    return check.exitStatus;
}

} // namespace gd::x11

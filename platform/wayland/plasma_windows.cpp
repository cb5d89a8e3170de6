/*
 * Follows KWin's list of windows on a Wayland connection of its own, to know which window is
 * active and which one of another process was active last, so that the focus can be given back.
 * open() binds the manager, whose listener makes a Window for each window announced; that window's
 * own listener fills it in and passes changes to changed() and unmapped(). These keep active_ and
 * previous_, where 0 means none. activate() first catches up with KWin's events, then asks for the
 * focus.
 */
#include "plasma_windows.h"

#include <algorithm>
#include <unistd.h>
#include <wayland-client.h>

#include "event_pump.h"
#include "plasma-window-management-client.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

constexpr std::uint32_t kActive = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
// initial_state, which says when a window's pid and state have all come, came in version 4.
constexpr std::uint32_t kOldestVersion = 4;
// Before this is raised, both listeners need a handler for each event the newer version adds:
// libwayland aborts the program when an event arrives whose handler is null.
constexpr std::uint32_t kNewestVersion = 16; // the events the listeners below know
using Window = PlasmaWindows::Window;

// data is the pointer onWindow() gave with the listener. It stays good while the window is in
// windows_, as the map owns the Window by pointer and never moves the object itself.
Window& windowOf(void* data) {
    return *static_cast<Window*>(data);
}

// Only the window's state, pid and end matter here; the other events are taken and dropped.
const org_kde_plasma_window_listener kWindowListener{
    .title_changed = [](void*, org_kde_plasma_window*, const char*) {},
    .app_id_changed = [](void*, org_kde_plasma_window*, const char*) {},
    .state_changed =
        [](void* data, org_kde_plasma_window*, std::uint32_t state) {
            Window& window = windowOf(data);
            window.state = state;
            window.owner->changed(window);
        },
    .virtual_desktop_changed = [](void*, org_kde_plasma_window*, std::int32_t) {},
    .themed_icon_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
    .unmapped = [](void* data,
                   org_kde_plasma_window*) { windowOf(data).owner->unmapped(windowOf(data)); },
    .initial_state =
        [](void* data, org_kde_plasma_window*) {
            // State and pid that came earlier were only stored; this call to changed() is the
            // first that acts on them. Acting sooner could compare a pid not yet received with our
            // own and take the keypad for the user's window.
            Window& window = windowOf(data);
            window.complete = true;
            window.owner->changed(window);
        },
    .parent_window = [](void*, org_kde_plasma_window*, org_kde_plasma_window*) {},
    .geometry = [](void*, org_kde_plasma_window*, std::int32_t, std::int32_t, std::uint32_t,
                   std::uint32_t) {},
    .icon_changed = [](void*, org_kde_plasma_window*) {},
    .pid_changed = [](void* data, org_kde_plasma_window*,
                      std::uint32_t pid) { windowOf(data).pid = pid; },
    .virtual_desktop_entered = [](void*, org_kde_plasma_window*, const char*) {},
    .virtual_desktop_left = [](void*, org_kde_plasma_window*, const char*) {},
    .application_menu = [](void*, org_kde_plasma_window*, const char*, const char*) {},
    .activity_entered = [](void*, org_kde_plasma_window*, const char*) {},
    .activity_left = [](void*, org_kde_plasma_window*, const char*) {},
    .resource_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
};

const org_kde_plasma_window_management_listener kManagerListener{
    .show_desktop_changed = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
    // Before version 13 a window comes by its number alone, from 13 on with its uuid instead.
    .window =
        [](void* data, org_kde_plasma_window_management* manager, std::uint32_t id) {
            // At version 12 the number is used and the null uuid tells onWindow() so; at 13 this
            // does nothing and window_with_uuid enters the window, so that none is entered twice.
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(manager)) <
                ORG_KDE_PLASMA_WINDOW_MANAGEMENT_WINDOW_WITH_UUID_SINCE_VERSION)
                PlasmaWindows::onWindow(data, manager, id, nullptr);
        },
    .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
    .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*, const char*) {},
    .window_with_uuid = &PlasmaWindows::onWindow,
};

// KWin hides its window list from programs not listed for it.
std::string unavailableReason(const Connection& connection) {
    const Compositor compositor = connection.compositor();
    // On KWin the user can put this right, so the text says how; elsewhere it only names what the
    // compositor lacks.
    if (compositor == Compositor::KWin)
        return "KWin does not tell this program of its windows "
               "(org_kde_plasma_window_management): its .desktop entry must name it at this "
               "path with X-KDE-Wayland-Interfaces listing org_kde_plasma_window_management "
               "(the installed package's entry does: once KDE's cache has indexed it, after " +
               std::string(serviceCacheCommand()) +
               " or a new login, nothing more is needed); a key used in the keypad cannot give "
               "the focus back";
    return std::string(messageSubject(compositor)) +
           " tells nothing of other programs' windows (org_kde_plasma_window_management)";
}

} // namespace

std::unique_ptr<PlasmaWindows> PlasmaWindows::open(std::function<void()> focusChanged,
                                                   std::string& whyNot) {
    // The listeners keep this object's address, which stays the same when the unique_ptr is moved
    // out to the caller. Each early return below destroys the half-made object, so the destructor
    // must cope with a manager and a pump that were never set.
    std::unique_ptr<PlasmaWindows> self(new PlasmaWindows(std::move(focusChanged)));
    self->connection_ = Connection::open();
    if (!self->connection_) {
        whyNot = "no Wayland compositor (WAYLAND_DISPLAY) answers";
        return nullptr;
    }
    Connection& connection = *self->connection_;
    const auto offered =
        std::find_if(connection.globals().begin(), connection.globals().end(), [](const Global& g) {
            return g.interface == org_kde_plasma_window_management_interface.name;
        });
    if (offered == connection.globals().end()) {
        whyNot = unavailableReason(connection);
        return nullptr;
    }
    // Version 3 is refused and 4 accepted: without initial_state no window would ever become
    // complete, and changed() would ignore them all.
    if (offered->version < kOldestVersion) {
        whyNot = "the compositor's window management (org_kde_plasma_window_management) is "
                 "older than version 4";
        return nullptr;
    }
    self->manager_ = static_cast<org_kde_plasma_window_management*>(
        connection.bindOwn(org_kde_plasma_window_management_interface, kNewestVersion));
    // Attached before events are read, since libwayland drops events for a proxy that has no
    // listener and the windows announced then would be lost.
    org_kde_plasma_window_management_add_listener(self->manager_, &kManagerListener, self.get());
    // Without a pump nothing would go on reading the events, so a null one makes open() fail too,
    // and the destructor releases what was bound.
    self->pump_ = followWindowList(connection, self->focusChanged_, whyNot);
    return self->pump_ ? std::move(self) : nullptr;
}

PlasmaWindows::PlasmaWindows(std::function<void()> focusChanged)
    : focusChanged_(std::move(focusChanged)) {}

PlasmaWindows::~PlasmaWindows() {
    // The pump goes first, so that no event is delivered to a window being torn down. The proxies
    // follow, and the connection they belong to ends only with the members, after this body.
    pump_.reset();
    for (auto& [handle, window] : windows_)
        org_kde_plasma_window_destroy(window->proxy);
    if (manager_)
        org_kde_plasma_window_management_destroy(manager_);
}

void PlasmaWindows::onWindow(void* data, org_kde_plasma_window_management* manager,
                             std::uint32_t id, const char* uuid) {
    auto& self = *static_cast<PlasmaWindows*>(data);
    auto window = std::make_unique<Window>(Window{&self, self.nextHandle_++});
    // The proxy exists at once, but its events come only with a later dispatch, so the listener
    // set on the next line misses none.
    window->proxy = uuid ? org_kde_plasma_window_management_get_window_by_uuid(manager, uuid)
                         : org_kde_plasma_window_management_get_window(manager, id);
    org_kde_plasma_window_add_listener(window->proxy, &kWindowListener, window.get());
    // Moving the pointer into the map leaves the Window where it is, so the address just given to
    // the listener still holds.
    self.windows_.emplace(window->handle, std::move(window));
}

void PlasmaWindows::changed(Window& window) {
    if (!window.complete)
        return;
    // Say the user's window is 5 and the keypad 6. When 5 becomes active, active_ and previous_
    // are both 5; a click on the keypad makes active_ 6 and leaves previous_ at 5, the window to
    // return to.
    if (window.state & kActive) {
        active_ = window.handle;
        if (window.pid != getpid())
            previous_ = window.handle;
    } else if (active_ == window.handle) {
        // Cleared only by the window recorded as active: if 7 is reported active before 5 is
        // reported inactive, the late word about 5 must not wipe out 7. previous_ stays, as losing
        // the focus does not end a window.
        active_ = 0;
    }
}

void PlasmaWindows::unmapped(Window& window) {
    if (active_ == window.handle)
        active_ = 0;
    // No older window takes its place: previous_ stays 0 until another program's window is next
    // reported active.
    if (previous_ == window.handle)
        previous_ = 0;
    // The proxy goes before the entry, as the pointer to it is kept in the Window that erase()
    // deletes.
    org_kde_plasma_window_destroy(window.proxy);
    windows_.erase(window.handle); // window is gone from here on
}

void PlasmaWindows::requestActive(WindowHandle handle) {
    const auto found = windows_.find(handle);
    // A handle whose window has ended, or 0 for none, is passed over. The first kActive says which
    // state bit to change and the second sets it, so the window's other states are left alone. The
    // request is only queued; the caller flushes.
    if (found != windows_.end())
        org_kde_plasma_window_set_state(found->second->proxy, kActive, kActive);
}

void PlasmaWindows::activate(WindowHandle handle) {
    // A click on the keypad made it the active window, but KWin's word of that may still be on
    // its way: until it is read, the window to return to would seem active already and the
    // paste would go out at once, into the keypad. After the round trip active() is KWin's.
    connection_->roundtrip();
    // Looked up only after the round trip, which may also have brought the end of this very
    // window.
    requestActive(handle);
    // Sends the request now; otherwise it would wait in the client's buffer until something else
    // flushed the connection.
    connection_->flush();
}

} // namespace gd::wayland

#include "plasma_windows.h"

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <wayland-client.h>

#include "event_pump.h"
#include "plasma-window-management-client.h"
#include "wayland_connection.h"
#include "xdg-activation-v1-client.h"

namespace gd::wayland {
namespace {

constexpr std::uint32_t kActive = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
// initial_state, which says when a window's pid and state have all come, came in version 4.
constexpr std::uint32_t kOldestVersion = 4;
constexpr std::uint32_t kNewestVersion = 16; // the events the listeners below know
// Qt 6.4 asks the compositor (xdg-activation) to activate its window again each time the window
// gains the focus; the request and KWin's answer pass through Qt's event loop, and KWin grants it
// a few milliseconds after the click. Sent at once, our return came before it in about half the
// clicks measured, and the keypad took the focus back, often with the paste. Our request waits
// for two passes of the event loop, each with a round trip to KWin, so that the keypad's own
// request is served first; it goes with a token of our own that voids any of the keypad's yet
// to come; and should the keypad still come to the front this soon after a return, that is
// undone: no person clicks it again so soon.
constexpr int kSettlingPasses = 2;
constexpr std::int64_t kReturnGuardMs = 60; // measured 3 to 8 ms; clicks come 80 ms apart at best

using Window = PlasmaWindows::Window;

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
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(manager)) <
                ORG_KDE_PLASMA_WINDOW_MANAGEMENT_WINDOW_WITH_UUID_SINCE_VERSION)
                PlasmaWindows::onWindow(data, manager, id, nullptr);
        },
    .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
    .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*, const char*) {},
    .window_with_uuid = &PlasmaWindows::onWindow,
};

// KWin shows itself by its own interfaces, and hides this one from programs not listed for it.
std::string unavailableReason(const Connection& connection) {
    const bool kdeInterfaces =
        std::any_of(connection.globals().begin(), connection.globals().end(),
                    [](const Global& g) { return g.interface.starts_with("org_kde_"); });
    if (kdeInterfaces)
        return "KWin does not tell this program of its windows "
               "(org_kde_plasma_window_management): its .desktop entry must name it at this "
               "path with X-KDE-Wayland-Interfaces listing org_kde_plasma_window_management "
               "(then run kbuildsycoca5); a key used in the keypad cannot give the focus back";
    return "the compositor tells nothing of other programs' windows "
           "(org_kde_plasma_window_management)";
}

} // namespace

std::unique_ptr<PlasmaWindows> PlasmaWindows::open(std::function<void()> focusChanged,
                                                   std::string& whyNot) {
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
    if (offered->version < kOldestVersion) {
        whyNot = "the compositor's window management (org_kde_plasma_window_management) is "
                 "older than version 4";
        return nullptr;
    }
    self->manager_ = static_cast<org_kde_plasma_window_management*>(
        connection.bindOwn(org_kde_plasma_window_management_interface, kNewestVersion));
    org_kde_plasma_window_management_add_listener(self->manager_, &kManagerListener, self.get());
    self->activation_ =
        static_cast<xdg_activation_v1*>(connection.bindOwn(xdg_activation_v1_interface, 1));
    // The first round trip brings the windows there are, the second their state.
    if (!connection.roundtrip() || !connection.roundtrip()) {
        whyNot = "the compositor went away";
        return nullptr;
    }
    self->pump_ = std::make_unique<EventPump>(
        connection,
        [raw = self.get()] {
            if (raw->focusChanged_)
                raw->focusChanged_();
        },
        [] {}); // the delivery's own connection tells of that
    return self;
}

PlasmaWindows::PlasmaWindows(std::function<void()> focusChanged)
    : focusChanged_(std::move(focusChanged)) {}

PlasmaWindows::~PlasmaWindows() {
    pump_.reset();
    for (auto& [handle, window] : windows_)
        org_kde_plasma_window_destroy(window->proxy);
    if (manager_)
        org_kde_plasma_window_management_destroy(manager_);
    if (activation_)
        xdg_activation_v1_destroy(activation_);
}

void PlasmaWindows::onWindow(void* data, org_kde_plasma_window_management* manager,
                             std::uint32_t id, const char* uuid) {
    auto& self = *static_cast<PlasmaWindows*>(data);
    auto window = std::make_unique<Window>(Window{&self, self.nextHandle_++});
    window->proxy = uuid ? org_kde_plasma_window_management_get_window_by_uuid(manager, uuid)
                         : org_kde_plasma_window_management_get_window(manager, id);
    org_kde_plasma_window_add_listener(window->proxy, &kWindowListener, window.get());
    self.windows_.emplace(window->handle, std::move(window));
}

void PlasmaWindows::changed(Window& window) {
    fprintf(stderr, "DBG window %llu pid %lld state %u complete %d\n",
            (unsigned long long)window.handle, (long long)window.pid, window.state & 1,
            window.complete);
    if (!window.complete)
        return;
    if (window.state & kActive) {
        active_ = window.handle;
        if (window.pid != getpid()) {
            previous_ = window.handle;
            returned_ = returned_ || window.handle == returnedTo_;
        } else if (returned_ && sinceReturn_.elapsed() < kReturnGuardMs) {
            requestActive(returnedTo_); // the keypad's own late request, not a person's click
            connection_->flush();
        }
    } else if (active_ == window.handle) {
        active_ = 0;
    }
}

void PlasmaWindows::unmapped(Window& window) {
    if (active_ == window.handle)
        active_ = 0;
    if (previous_ == window.handle)
        previous_ = 0;
    org_kde_plasma_window_destroy(window.proxy);
    windows_.erase(window.handle); // window is gone from here on
}

void PlasmaWindows::requestActive(WindowHandle handle) {
    const auto found = windows_.find(handle);
    if (found != windows_.end())
        org_kde_plasma_window_set_state(found->second->proxy, kActive, kActive);
}

void PlasmaWindows::activate(WindowHandle handle) {
    // A click on the keypad made it the active window, but KWin's word of that may still be on
    // its way: until it is read, the window to return to would seem active already and the
    // paste would go out at once, into the keypad. After the round trip active() is KWin's.
    connection_->roundtrip();
    fprintf(stderr, "DBG activate %llu active %llu\n", (unsigned long long)handle,
            (unsigned long long)active_);
    returnAfter(handle, kSettlingPasses);
}

void PlasmaWindows::returnAfter(WindowHandle handle, int passes) {
    if (passes > 0) {
        QTimer::singleShot(0, pump_.get(), [this, handle, passes] {
            connection_->roundtrip();
            returnAfter(handle, passes - 1);
        });
        return;
    }
    if (windows_.find(handle) == windows_.end())
        return;
    // KWin honours only the newest activation token it has given out: one asked for here,
    // together with our request, leaves any of the keypad's own still to come refused.
    if (activation_) {
        xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation_);
        xdg_activation_token_v1_commit(token);
        xdg_activation_token_v1_destroy(token); // the token itself is of no use to us
    }
    requestActive(handle);
    connection_->flush();
    returnedTo_ = handle;
    returned_ = false;
    sinceReturn_.start();
}

} // namespace gd::wayland

/*
 * Keeps a list of the compositor's toplevel windows and derives from it which one is activated and
 * which one outside our own app id was activated last. open() makes a connection, binds the
 * manager, attaches its listener and then starts the pump that brings events in. onToplevel()
 * creates one record per window; the window's own events fill that record, and done() carries the
 * result into active_ and previous_. closed() takes the record out again, and activate() sends a
 * request the other way, through the record's proxy.
 */
#include "foreign_toplevels.h"

#include <cstdlib>
#include <string_view>
#include <wayland-client.h>

#include "event_pump.h"
#include "wayland_connection.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace gd::wayland {
namespace {

// The client library calls through the listener's entry for each event, and parent came with
// version 3. A higher number here needs entries for the newer events first, or the call would go
// through a null pointer.
constexpr std::uint32_t kNewestVersion = 3; // the events the listeners below know
using Toplevel = ForeignToplevels::Toplevel;

// Holds only for kToplevelListener, whose data is the Toplevel given in onToplevel(); the
// manager's listener gets the ForeignToplevels itself.
Toplevel& toplevelOf(void* data) {
    return *static_cast<Toplevel*>(data);
}

// The array's size is in bytes, so 8 bytes are two states. The protocol sends the whole set each
// time: an empty array means not activated and gives false.
bool hasActivated(const wl_array* states) {
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        if (state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
            return true;
    }
    return false;
}

// Only the app id, the activated state and the end matter here; the rest is taken and dropped.
const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener{
    .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    .app_id = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                 const char* appId) { toplevelOf(data).appId = appId; },
    .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    .state = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                wl_array* states) { toplevelOf(data).pendingActivated = hasActivated(states); },
    .done =
        [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            toplevelOf(data).owner->done(toplevelOf(data));
        },
    .closed =
        [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            // closed() frees the record behind data along with its proxy, so nothing may follow
            // this call.
            toplevelOf(data).owner->closed(toplevelOf(data));
        },
    .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
};

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener{
    .toplevel = &ForeignToplevels::onToplevel,
    .finished = [](void*, zwlr_foreign_toplevel_manager_v1*) {},
};

} // namespace

std::unique_ptr<ForeignToplevels> ForeignToplevels::open(std::string ownAppId,
                                                         std::function<void()> focusChanged,
                                                         std::string& whyNot) {
    // The constructor is private, out of make_unique's reach. The object stays at one heap address
    // when the pointer is handed out, so listeners may keep self.get().
    std::unique_ptr<ForeignToplevels> self(
        new ForeignToplevels(std::move(ownAppId), std::move(focusChanged)));
    self->connection_ = Connection::open();
    if (!self->connection_) {
        whyNot = "no Wayland compositor (WAYLAND_DISPLAY) answers";
        return nullptr;
    }
    if (!usable(*self->connection_, whyNot))
        return nullptr;
    Connection& connection = *self->connection_;
    self->manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        connection.bindOwn(zwlr_foreign_toplevel_manager_v1_interface, kNewestVersion));
    // Attached before the pump starts, because events that reach a proxy without a listener are
    // dropped and the windows already open would be lost.
    zwlr_foreign_toplevel_manager_v1_add_listener(self->manager_, &kManagerListener, self.get());
    self->pump_ = followWindowList(connection, self->focusChanged_, whyNot);
    // The conditional operator would not move self by itself. Without a pump the object dies here,
    // and its destructor gives back the manager.
    return self->pump_ ? std::move(self) : nullptr;
}

// Asks over a connection that lives only for this call; the reason for a refusal is dropped.
bool ForeignToplevels::offered() {
    const auto connection = Connection::open();
    std::string whyNot;
    return connection && usable(*connection, whyNot);
}

bool ForeignToplevels::usable(Connection& connection, std::string& whyNot) {
    // GLYPHDECK_FOREIGN_TOPLEVELS=0 leaves the list alone: the tests' negative control.
    if (const char* wanted = std::getenv("GLYPHDECK_FOREIGN_TOPLEVELS");
        wanted && std::string_view(wanted) == "0") {
        whyNot = "the list of toplevels is turned off (GLYPHDECK_FOREIGN_TOPLEVELS=0)";
        return false;
    }
    const Compositor compositor = connection.compositor();
    // A seat is needed as well as the list, since activate() has to name one. On KWin whyNot is
    // left as the caller passed it.
    if (!connection.offers(zwlr_foreign_toplevel_manager_v1_interface.name) || !connection.seat()) {
        if (compositor != Compositor::KWin)
            whyNot = std::string(messageSubject(compositor)) +
                     " tells nothing of other programs' windows "
                     "(zwlr_foreign_toplevel_manager_v1); a key used in the keypad cannot give "
                     "the focus back";
        return false;
    }
    return true;
}

ForeignToplevels::ForeignToplevels(std::string ownAppId, std::function<void()> focusChanged)
    : ownAppId_(std::move(ownAppId)), focusChanged_(std::move(focusChanged)) {}

ForeignToplevels::~ForeignToplevels() {
    // The pump goes first so that no event is dispatched to a record while the proxies are being
    // destroyed. The connection, a member, outlives this body and with it all the proxies.
    pump_.reset();
    for (auto& [handle, toplevel] : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->proxy);
    if (manager_)
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
}

void ForeignToplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* proxy) {
    auto& self = *static_cast<ForeignToplevels*>(data);
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->owner = &self;
    // Handles count up from 1 and are not reused: 0 stays free to mean no window, and a handle
    // kept after its window closed cannot match a later one.
    toplevel->handle = self.nextHandle_++;
    toplevel->proxy = proxy;
    zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &kToplevelListener, toplevel.get());
    self.toplevels_.emplace(toplevel->handle, std::move(toplevel));
}

void ForeignToplevels::done(Toplevel& toplevel) {
    // A toplevel's events come in batches, each ended by done: its state is whole only then.
    toplevel.activated = toplevel.pendingActivated;
    // With an editor as 1 and the keypad as 2, activating the editor sets both fields to 1; a
    // click on the keypad then sets active_ to 2 and leaves previous_ at 1. If the editor's
    // deactivation arrives after that, active_ is no longer 1 and stays untouched; if it arrives
    // first, active_ is 0 in between.
    if (toplevel.activated) {
        active_ = toplevel.handle;
        if (toplevel.appId != ownAppId_)
            previous_ = toplevel.handle;
    } else if (active_ == toplevel.handle) {
        active_ = 0;
    }
}

void ForeignToplevels::closed(Toplevel& toplevel) {
    // Both fields are cleared before the record goes, so neither names a window that no longer
    // exists.
    if (active_ == toplevel.handle)
        active_ = 0;
    if (previous_ == toplevel.handle)
        previous_ = 0;
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.proxy);
    toplevels_.erase(toplevel.handle); // toplevel is gone from here on
}

void ForeignToplevels::activate(WindowHandle handle) {
    // A click on the keypad activated it, but the compositor's word of that may still be on its
    // way: until it is read, the window to return to would seem active already and the paste
    // would go out at once, into the keypad. After the round trip active() is the compositor's.
    connection_->roundtrip();
    // Looked up only after the round trip, which may have brought the window's closed event; a
    // handle no longer listed activates nothing.
    const auto found = toplevels_.find(handle);
    if (found != toplevels_.end())
        zwlr_foreign_toplevel_handle_v1_activate(found->second->proxy, connection_->seat());
    connection_->flush();
}

} // namespace gd::wayland

/*
 * Connects to the announced compositor, records the globals it offers and binds the first seat and
 * the managers the program can use. open() drives two round trips, during which onGlobal() fills
 * globals_ and the proxies that the accessors return. offers(), compositor() and bindOwn() answer
 * from that list, which onGlobalRemove() shortens. From then on fd(), flush() and
 * readAndDispatch() let an event loop drive the connection, while roundtrip() blocks.
 */
#include "wayland_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <wayland-client.h>

#include "fake-input-client.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace gd::wayland {

std::unique_ptr<Connection> Connection::open() {
    // Only the session's announced compositor: libwayland would otherwise try "wayland-0" in
    // XDG_RUNTIME_DIR, which may be a compositor the user is not looking at.
    if (!std::getenv("WAYLAND_DISPLAY") && !std::getenv("WAYLAND_SOCKET"))
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    // From here the object owns the display, so a failed round trip below disconnects through the
    // destructor.
    std::unique_ptr<Connection> connection(new Connection(display));
    // The first round trip brings the globals, the second the binds' first events.
    if (!connection->roundtrip() || !connection->roundtrip())
        return nullptr;
    return connection;
}

Connection::Connection(wl_display* display) : display_(display) {
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static const wl_registry_listener listener{&Connection::onGlobal, &Connection::onGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
}

Connection::~Connection() {
    // Proxies go before the display they belong to. Those from bindOwn() and sync() are not
    // tracked here, so their holders must destroy them before this runs.
    if (dataControl_)
        zwlr_data_control_manager_v1_destroy(dataControl_);
    if (fakeInput_)
        org_kde_kwin_fake_input_destroy(fakeInput_);
    if (virtualKeyboards_)
        zwp_virtual_keyboard_manager_v1_destroy(virtualKeyboards_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (registry_)
        wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void Connection::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t version) {
    auto& self = *static_cast<Connection*>(data);
    // Listed whether or not it gets bound below: with a fake input of version 3, offers() says
    // true while fakeInput() stays null.
    self.globals_.push_back({name, interface, version});
    // The first seat wins; a second one is only listed.
    if (!self.seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self.seat_ = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 1u)));
    } else if (!self.virtualKeyboards_ &&
               std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        self.virtualKeyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (!self.dataControl_ &&
               std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        self.dataControl_ = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (!self.fakeInput_ && version >= 4 &&
               std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        // Version 4 brings the keyboard.
        self.fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void Connection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    // Only the list entry goes; a proxy already bound stays until the destructor.
    auto& globals = static_cast<Connection*>(data)->globals_;
    std::erase_if(globals, [name](const Global& g) { return g.name == name; });
}

bool Connection::offers(std::string_view interface) const {
    return std::any_of(globals_.begin(), globals_.end(),
                       [&](const Global& g) { return g.interface == interface; });
}

Compositor Connection::compositor() const {
    std::vector<std::string> interfaces;
    for (const Global& g : globals_)
        interfaces.push_back(g.interface);
    // getenv gives null for an unset variable, which becomes an empty string below.
    const char* swaySocket = std::getenv("SWAYSOCK");
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    return identifyCompositor(
        {interfaces, swaySocket ? swaySocket : "", currentDesktop ? currentDesktop : ""});
}

void* Connection::bindOwn(const wl_interface& interface, std::uint32_t version) {
    for (const Global& g : globals_) {
        // Binding above the advertised version is a protocol error that ends the connection, hence
        // the minimum: asking for 3 where 2 is offered binds 2.
        if (g.interface == interface.name)
            return wl_registry_bind(registry_, g.name, &interface, std::min(version, g.version));
    }
    return nullptr;
}

int Connection::fd() const {
    return wl_display_get_fd(display_);
}

bool Connection::flush() {
    // EAGAIN means that the socket is full: the rest stays queued for a later flush.
    return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

bool Connection::readAndDispatch() {
    // Preparing to read fails while events are still queued, so those are dispatched first. Once
    // it succeeds, the read below must follow.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0)
            return false;
    }
    // Sends what the handlers just dispatched may have queued.
    flush();
    if (wl_display_read_events(display_) < 0)
        return false;
    // Reading only queues the events; their handlers run here.
    return wl_display_dispatch_pending(display_) >= 0;
}

bool Connection::roundtrip() {
    // Dispatches events while it waits, so handlers can run inside this call.
    return wl_display_roundtrip(display_) >= 0;
}

wl_callback* Connection::sync() {
    return wl_display_sync(display_);
}

} // namespace gd::wayland

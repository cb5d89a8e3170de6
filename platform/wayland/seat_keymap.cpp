/*
 * Follows a seat's keymap through a chain of Wayland events: the seat announces its capabilities,
 * a keyboard is taken from it once, and that keyboard's keymap event is compiled with xkbcommon
 * into keymap_. Lookups read keymap_ and give 0 until a first keymap has compiled. Nothing here
 * dispatches events, so the connection's owner has to pump it.
 */
#include "seat_keymap.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "layout.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

// libwayland aborts on an event whose listener slot is null, so the events of no interest get
// empty handlers.
void ignoreName(void*, wl_seat*, const char*) {}
void ignoreEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void ignoreLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void ignoreKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t) {}
void ignoreRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

} // namespace

SeatKeymap::SeatKeymap(Connection& connection, std::function<void()> changed)
    : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)), changed_(std::move(changed)) {
    seat_ = static_cast<wl_seat*>(connection.bindOwn(wl_seat_interface, 1));
    if (!seat_)
        return;
    // Static because libwayland keeps the pointer, not a copy, for as long as the proxy lives.
    static const wl_seat_listener listener{&SeatKeymap::onCapabilities, &ignoreName};
    wl_seat_add_listener(seat_, &listener, this);
}

SeatKeymap::~SeatKeymap() {
    if (keyboard_)
        wl_keyboard_destroy(keyboard_);
    if (seat_)
        wl_seat_destroy(seat_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void SeatKeymap::onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto& self = *static_cast<SeatKeymap*>(data);
    // Capabilities are sent again when devices come or go; the first keyboard is kept, so its
    // listener is added once.
    if (self.keyboard_ || !(capabilities & WL_SEAT_CAPABILITY_KEYBOARD))
        return;
    static const wl_keyboard_listener listener{&SeatKeymap::onKeymap, &ignoreEnter,
                                               &ignoreLeave,          &ignoreKey,
                                               &ignoreModifiers,      &ignoreRepeat};
    self.keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self.keyboard_, &listener, &self);
}

void SeatKeymap::onKeymap(void* data, wl_keyboard*, std::uint32_t format, int fd,
                          std::uint32_t size) {
    auto& self = *static_cast<SeatKeymap*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !self.context_) {
        // The descriptor is ours once the event arrives, so each path has to close it.
        close(fd);
        return;
    }
    // A size of 0 makes mmap fail, so size - 1 below cannot wrap.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED)
        return;
    // The text ends with a NUL, which the length given to xkbcommon leaves out.
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(self.context_, static_cast<const char*>(text), size - 1,
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A text that does not compile leaves the last keymap in use and runs no callback.
    if (!keymap)
        return;
    // A pointer got from keymap() earlier may die here unless its holder took a reference.
    xkb_keymap_unref(self.keymap_);
    self.keymap_ = keymap;
    if (self.changed_)
        self.changed_();
}

std::uint32_t SeatKeymap::keycodeFor(std::uint32_t keysym, std::uint32_t layout) const {
    if (!keymap_)
        return 0;
    return xkb::Layout(keymap_, layout < xkb_keymap_num_layouts(keymap_) ? layout : 0)
        .shortcutKey(keysym);
}

} // namespace gd::wayland

#pragma once
// Qt's own X connection, when there is one: under another platform plugin (offscreen tests,
// Wayland) the X11 parts of the front end stay out of the way.
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace gd::x11 {

struct X11Connection {
    xcb_connection_t* xcb;
    void* display; // the Xlib Display over the same connection
    std::uint32_t root;
};

std::optional<X11Connection> qtX11Connection();

} // namespace gd::x11

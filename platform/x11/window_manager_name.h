#pragma once
// The name the window manager gives itself (EWMH: _NET_WM_NAME of the window that
// _NET_SUPPORTING_WM_CHECK names), else the name of its process; empty when it tells neither.
#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace gd::x11 {

std::string windowManagerName(xcb_connection_t* connection, std::uint32_t root);

} // namespace gd::x11

/*
 * Asks the X server for the window manager's name step by step: the check window named on the
 * root, that window's own name, and failing that its process id, looked up in /proc. Each request
 * waits for its reply, and a reply that is missing or of the wrong shape counts as no answer.
 */
#include "window_manager_name.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <xcb/xcb.h>

namespace gd::x11 {
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// The 0 makes the server create an unknown atom, so XCB_ATOM_NONE comes back only when the request
// failed.
xcb_atom_t intern(xcb_connection_t* connection, std::string_view name) {
    auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The length 256 counts 32-bit units: at most 1024 bytes arrive and a longer value is cut.
Reply property(xcb_connection_t* connection, std::uint32_t window, xcb_atom_t name,
               xcb_atom_t type) {
    return {xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, name, type, 0, 256), nullptr),
            &std::free};
}

// A property that is absent or of another type comes back without a value, which the length check
// turns into nullopt.
std::optional<std::uint32_t> cardinal(const Reply& reply) {
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// A process that has ended leaves the file unopened and the name empty.
std::string processName(std::uint32_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

std::string windowManagerName(xcb_connection_t* connection, std::uint32_t root) {
    const auto check = cardinal(property(
        connection, root, intern(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW));
    if (!check)
        return {};
    const Reply name = property(connection, *check, intern(connection, "_NET_WM_NAME"),
                                intern(connection, "UTF8_STRING"));
    // The value has no terminating zero, so its length is passed along.
    if (name && name->format == 8 && xcb_get_property_value_length(name.get()) > 0)
        return {static_cast<const char*>(xcb_get_property_value(name.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(name.get()))};
    const auto pid = cardinal(
        property(connection, *check, intern(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL));
    return pid ? processName(*pid) : std::string();
}

} // namespace gd::x11

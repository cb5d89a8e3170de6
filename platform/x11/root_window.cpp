#include "root_window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include "keypad_properties.h"

namespace gd::x11 {
namespace {

// The X selection targets under which Qt serves the text a delivery copies: a request for one
// of them is a target fetching it; TARGETS, TIMESTAMP or the transient mark alone are not.
constexpr std::array<std::string_view, 5> kTextTargets{"UTF8_STRING", "text/plain;charset=utf-8",
                                                       "text/plain", "STRING", "TEXT"};

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free.
// A null reply is fine: it gives an empty pointer.
template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

} // namespace

RootWindow::RootWindow(xcb_connection_t* connection, XWindow root)
    : connection_(connection), root_(root),
      resourceIdMask_(xcb_get_setup(connection)->resource_id_mask), time_(intern(kTimeName)),
      netActiveWindow_(intern("_NET_ACTIVE_WINDOW")),
      supportingWmCheck_(intern("_NET_SUPPORTING_WM_CHECK")), clipboard_(intern("CLIPBOARD")) {
    for (std::string_view name : kTextTargets)
        textTargets_.push_back(intern(name));
}

XAtom RootWindow::intern(std::string_view name) const {
    auto cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    // The 0 in the request lets the server create an atom that does not exist yet, so None comes
    // back only when the request fails.
    auto reply = owned(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? reply->atom : XAtom{XCB_ATOM_NONE};
}

// None is turned away first, because a name that failed to intern leaves None in the list and
// would match it.
bool RootWindow::fetchesText(XAtom target) const {
    return target != XCB_ATOM_NONE &&
           std::find(textTargets_.begin(), textTargets_.end(), target) != textTargets_.end();
}

void RootWindow::watchPropertiesAndGrabs() {
    // Setting an event mask replaces the one this client had on the window, so the current mask is
    // read and the new bits are added to it.
    auto reply = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, root_), nullptr));
    // The connection is Qt's: keep what it already listens to.
    const std::uint32_t mask = (reply ? reply->your_event_mask : 0) |
                               XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

void RootWindow::watchProperties(XWindow window) {
    // Our own mask on their window: theirs stays as it is. Sent on Qt's connection, so that it
    // comes before Qt's answer to the request.
    // The window may be gone already: no error for Qt to report.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The checked form ties an error to this cookie instead of the event queue, and discarding the
    // reply then drops it without waiting.
    const auto cookie =
        xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_discard_reply(connection_, cookie.sequence);
}

std::optional<XWindow> RootWindow::windowProperty(XWindow window, XAtom name) const {
    auto cookie = xcb_get_property(connection_, 0, window, name, XCB_ATOM_WINDOW, 0, 1);
    auto reply = owned(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const XWindow*>(xcb_get_property_value(reply.get()));
}

bool RootWindow::ofWindowManager(XWindow window) const {
    if (!wmCheck_)
        wmCheck_ = windowProperty(root_, supportingWmCheck_).value_or(0);
    return wmCheck_ && sameClient(window, wmCheck_, resourceIdMask_);
}

std::optional<XWindow> RootWindow::activeWindow() const {
    const auto active = windowProperty(root_, netActiveWindow_);
    // mutter 48 names a window of its own while a Wayland window is active, where mutter 43
    // names none: no X client's window is active either way.
    if (active && ofWindowManager(*active))
        return 0;
    return active;
}

XWindow RootWindow::inputFocus() const {
    auto reply =
        owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return reply ? reply->focus : XWindow{XCB_NONE};
}

bool RootWindow::exists(XWindow window) const {
    if (window == 0)
        return false;
    xcb_generic_error_t* error = nullptr;
    auto reply = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), &error));
    // xcb hands the error over to the caller. It is null when the window exists, and freeing null
    // does nothing.
    std::free(error);
    return reply != nullptr;
}

WindowClass RootWindow::windowClass(XWindow window) const {
    if (window == 0)
        return {};
    // The length counts 4-byte units, so at most 1024 bytes are fetched.
    auto cookie =
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    auto reply = owned(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    // Two strings, each ending in NUL: "xterm\0XTerm\0".
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    const auto end = value.find('\0');
    if (end == std::string_view::npos)
        return {std::string(value), {}};
    // For "xterm\0XTerm\0" end is 5 and the rest is "XTerm\0", cut at its NUL to "XTerm". If the
    // last NUL is missing, the whole rest is taken.
    const auto rest = value.substr(end + 1);
    return {std::string(value.substr(0, end)), std::string(rest.substr(0, rest.find('\0')))};
}

bool RootWindow::pastedFrom(XAtom selection) const {
    return selection == clipboard_ || selection == XCB_ATOM_PRIMARY;
}

bool RootWindow::ofActiveProgram(XWindow window, XWindow active) const {
    // The window manager is not the program that pastes, though its windows may hold the focus.
    if (ofWindowManager(window))
        return false;
    return sameClient(window, active, resourceIdMask_) ||
           sameClient(window, inputFocus(), resourceIdMask_);
}

// With a mask of 0x1fffff, 0x2600003 and 0x2600010 share the base 0x2600000 and count as one
// client. A clipboard without an owner gives 0 and so false.
bool RootWindow::clipboardOwnedBy(XWindow windowOfTheClient) const {
    auto reply = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    return reply && sameClient(reply->owner, windowOfTheClient, resourceIdMask_);
}

void RootWindow::requestTime() {
    if (time_ == XCB_ATOM_NONE)
        return;
    // An append has to use the type and format the property already has, or the server refuses it.
    // With zero elements the property does not grow.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, root_, time_, XCB_ATOM_CARDINAL, 32, 0,
                        nullptr);
    xcb_flush(connection_);
}

void RootWindow::requestActivation(XWindow window, XWindow currentlyActive) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = netActiveWindow_;
    event.data.data32[0] = 2; // source: a pager, which window managers obey without question
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = currentlyActive;
    // The message names the target window but goes to the root window, under the substructure
    // masks that a window manager listens with.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

// The server ignores an ungrab whose time is earlier than the grab's or later than its own clock.
// The flush sends it now instead of with some later request.
void RootWindow::ungrabKeyboard(std::uint32_t time) {
    xcb_ungrab_keyboard(connection_, time);
    xcb_flush(connection_);
}

} // namespace gd::x11

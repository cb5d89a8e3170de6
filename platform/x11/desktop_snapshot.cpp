#include "desktop_snapshot.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "xcb_property_store.h"

namespace gd::x11 {
namespace {

template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

// XKB's GetState by its wire layout (xcb/xkb.h does not compile as C++): minor opcode 4, the
// device in bytes 4-5; the reply's effective group in byte 12.
constexpr std::uint8_t kXkbGetState = 4;
constexpr std::size_t kXkbGroupByte = 12;

unsigned sendXkbGetState(xcb_connection_t* c, std::uint8_t opcode, std::uint16_t device) {
    std::uint8_t request[8] = {opcode, kXkbGetState, 2, 0};
    std::memcpy(request + 4, &device, 2);
    iovec parts[3] = {{}, {}, {request, sizeof request}};
    // No extension named: the major opcode is the request's first byte, as written.
    xcb_protocol_request_t protocol{1, nullptr, opcode, 0};
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

} // namespace

DesktopSnapshot::DesktopSnapshot(xcb_connection_t* connection, const RootWindow& root,
                                 std::int32_t keyboardDevice)
    : connection_(connection), root_(root), device_(keyboardDevice) {
    constexpr std::string_view kXkb = "XKEYBOARD";
    auto xkb = owned(xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, kXkb.size(), kXkb.data()), nullptr));
    if (xkb && xkb->present)
        xkbOpcode_ = xkb->major_opcode;
}

DesktopSnapshot::~DesktopSnapshot() {
    forget();
}

void DesktopSnapshot::ask() {
    if (answers_ || focus_ != 0)
        return;
    turns_ = turnsAtom_ != 0 ? xcb_get_property(connection_, 0, root_.root(), turnsAtom_,
                                                XCB_ATOM_CARDINAL, 0, turnsLongs_)
                                   .sequence
                             : 0;
    focus_ = xcb_get_input_focus(connection_).sequence;
    active_ = xcb_get_property(connection_, 0, root_.root(), root_.activeWindowAtom(),
                               XCB_ATOM_WINDOW, 0, 1)
                  .sequence;
    owner_ = xcb_get_selection_owner(connection_, root_.clipboardAtom()).sequence;
    group_ = xkbOpcode_ != 0 && device_ >= 0
                 ? sendXkbGetState(connection_, xkbOpcode_, static_cast<std::uint16_t>(device_))
                 : 0;
    xcb_flush(connection_);
}

const DesktopSnapshot::Answers& DesktopSnapshot::answers() {
    if (answers_)
        return *answers_;
    ask();
    Answers a;
    if (turns_ != 0)
        a.turns =
            storedProperty(owned(xcb_get_property_reply(connection_, {turns_}, nullptr)).get());
    if (auto focus = owned(xcb_get_input_focus_reply(connection_, {focus_}, nullptr)))
        a.focus = focus->focus;
    if (auto active = owned(xcb_get_property_reply(connection_, {active_}, nullptr));
        active && active->format == 32 && xcb_get_property_value_length(active.get()) >= 4)
        a.active = *static_cast<const XWindow*>(xcb_get_property_value(active.get()));
    if (auto owner = owned(xcb_get_selection_owner_reply(connection_, {owner_}, nullptr)))
        a.owner = owner->owner;
    if (group_ != 0) {
        xcb_generic_error_t* error = nullptr;
        auto state =
            owned(static_cast<std::uint8_t*>(xcb_wait_for_reply(connection_, group_, &error)));
        std::free(error);
        if (state)
            a.group = state.get()[kXkbGroupByte];
    }
    turns_ = focus_ = active_ = owner_ = group_ = 0;
    answers_ = a;
    return *answers_;
}

XWindow DesktopSnapshot::inputFocus() {
    return answers().focus;
}

std::optional<XWindow> DesktopSnapshot::activeWindow() {
    return answers().active;
}

XWindow DesktopSnapshot::clipboardOwner() {
    return answers().owner;
}

std::optional<int> DesktopSnapshot::group() {
    return answers().group;
}

StoredProperty DesktopSnapshot::turns() {
    return answers().turns;
}

void DesktopSnapshot::forget() {
    answers_.reset();
    for (unsigned* out : {&turns_, &focus_, &active_, &owner_, &group_})
        if (*out != 0) {
            xcb_discard_reply(connection_, *out);
            *out = 0;
        }
}

} // namespace gd::x11

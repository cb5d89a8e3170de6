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

// XKB's requests by their wire layout (xcb/xkb.h does not compile as C++): four bytes of major
// and minor opcode and length, then two 16-bit fields. UseExtension (minor 0, the version wanted)
// must come first on a connection; GetState (minor 4, the device) answers the base modifiers in
// byte 9 of its reply and the effective group in byte 12.
constexpr std::uint8_t kXkbUseExtension = 0, kXkbGetState = 4;
constexpr std::size_t kXkbBaseModsByte = 9, kXkbGroupByte = 12;

unsigned sendXkb(xcb_connection_t* c, std::uint8_t opcode, std::uint8_t minor, std::uint16_t first,
                 std::uint16_t second) {
    std::uint8_t request[8] = {opcode, minor, 2, 0};
    std::memcpy(request + 4, &first, 2);
    std::memcpy(request + 6, &second, 2);
    iovec parts[3] = {{}, {}, {request, sizeof request}};
    // No extension named: the major opcode is the request's first byte, as written.
    xcb_protocol_request_t protocol{1, nullptr, opcode, 0};
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

// The reply to a request sent with sendXkb, or none (an error).
std::unique_ptr<std::uint8_t, decltype(&std::free)> xkbReply(xcb_connection_t* c,
                                                             unsigned sequence) {
    xcb_generic_error_t* error = nullptr;
    auto reply = owned(static_cast<std::uint8_t*>(xcb_wait_for_reply(c, sequence, &error)));
    std::free(error);
    return reply;
}

} // namespace

DesktopSnapshot::DesktopSnapshot(xcb_connection_t* connection, const std::string& displayName,
                                 const RootWindow& root, std::int32_t keyboardDevice)
    : qt_(connection), root_(root), device_(keyboardDevice) {
    own_ = xcb_connect(displayName.c_str(), nullptr);
    if (xcb_connection_has_error(own_)) {
        xcb_disconnect(own_);
        own_ = nullptr;
    }
    xcb_connection_t* c = own_ ? own_ : qt_;
    constexpr std::string_view kXkb = "XKEYBOARD";
    auto xkb = owned(
        xcb_query_extension_reply(c, xcb_query_extension(c, kXkb.size(), kXkb.data()), nullptr));
    if (!xkb || !xkb->present)
        return;
    // Qt has said which XKB it speaks on its connection; ours says it too (1.0).
    if (own_) {
        const auto used = xkbReply(own_, sendXkb(own_, xkb->major_opcode, kXkbUseExtension, 1, 0));
        if (!used || used.get()[1] == 0) // byte 1: supported
            return;
    }
    xkbOpcode_ = xkb->major_opcode;
}

DesktopSnapshot::~DesktopSnapshot() {
    forget();
    if (own_)
        xcb_disconnect(own_);
}

void DesktopSnapshot::serverHeld(bool held) {
    if (held && !held_ && connection_ == own_ && focus_ != 0)
        answers();
    held_ = held;
}

void DesktopSnapshot::ask() {
    if (answers_ || focus_ != 0)
        return;
    connection_ = held_ || !own_ ? qt_ : own_;
    turns_ = turnsAtom_ != 0 ? xcb_get_property(connection_, 0, root_.root(), turnsAtom_,
                                                XCB_ATOM_CARDINAL, 0, turnsLongs_)
                                   .sequence
                             : 0;
    focus_ = xcb_get_input_focus(connection_).sequence;
    active_ = xcb_get_property(connection_, 0, root_.root(), root_.activeWindowAtom(),
                               XCB_ATOM_WINDOW, 0, 1)
                  .sequence;
    owner_ = xcb_get_selection_owner(connection_, root_.clipboardAtom()).sequence;
    state_ = xkbOpcode_ != 0 && device_ >= 0 ? sendXkb(connection_, xkbOpcode_, kXkbGetState,
                                                       static_cast<std::uint16_t>(device_), 0)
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
    if (state_ != 0)
        if (const auto state = xkbReply(connection_, state_)) {
            a.group = state.get()[kXkbGroupByte];
            a.heldModifiers = state.get()[kXkbBaseModsByte];
        }
    turns_ = focus_ = active_ = owner_ = state_ = 0;
    answers_ = a;
    // Events read with the answers (the requests for our copy, a keyboard mapping's change that
    // the server sends every client unasked) wait for the host (OwnClipboard::next).
    return *answers_;
}

XWindow DesktopSnapshot::inputFocus() {
    return answers().focus;
}

std::optional<XWindow> DesktopSnapshot::activeWindow() {
    const auto active = answers().active;
    // mutter 48 names a window of its own while a Wayland window is active, where mutter 43
    // names none: no X client's window is active either way.
    if (active && root_.ofWindowManager(*active))
        return XWindow{0};
    return active;
}

XWindow DesktopSnapshot::clipboardOwner() {
    return answers().owner;
}

std::optional<int> DesktopSnapshot::group() {
    return answers().group;
}

std::uint8_t DesktopSnapshot::heldModifiers() {
    return answers().heldModifiers;
}

StoredProperty DesktopSnapshot::turns() {
    return answers().turns;
}

void DesktopSnapshot::forget() {
    answers_.reset();
    for (unsigned* out : {&turns_, &focus_, &active_, &owner_, &state_})
        if (*out != 0) {
            xcb_discard_reply(connection_, *out);
            *out = 0;
        }
}

} // namespace gd::x11

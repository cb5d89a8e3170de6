/*
 * Marks the clipboard owner's window with a property, takes the mark away and looks for one set by
 * another program. set() and clear() share marked_, the window to clean up later; othersPending()
 * keeps the foreign window in watched_, which changed() compares with incoming events. Each
 * question to the server waits for its reply.
 */
#include "pending_paste_mark.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace gd::x11 {
namespace {

constexpr const char kMarkName[] = "_GLYPHDECK_PASTE_PENDING";

// The caller owns an xcb reply and must free() it. A null reply, on failure, needs no special
// case: unique_ptr then skips the deleter.
template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

} // namespace

PendingPasteMark::PendingPasteMark(xcb_connection_t* connection, XAtom clipboard)
    : connection_(connection), clipboard_(clipboard) {
    // The length leaves out the terminating zero, and the 0 before it makes the server create the
    // atom if no program has yet.
    auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof kMarkName - 1, kMarkName), nullptr));
    mark_ = reply ? reply->atom : XAtom{XCB_ATOM_NONE};
}

PendingPasteMark::~PendingPasteMark() {
    clear();
}

XWindow PendingPasteMark::clipboardOwner() const {
    auto reply = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    return reply ? reply->owner : XWindow{XCB_NONE};
}

void PendingPasteMark::set() {
    // The owner window may have changed since the last call, and marked_ remembers only one, so
    // the old mark goes first.
    clear();
    marked_ = clipboardOwner();
    if (marked_ == XCB_NONE || mark_ == XCB_ATOM_NONE)
        return;
    const std::uint32_t pending = 1;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, marked_, mark_, XCB_ATOM_CARDINAL, 32,
                        1, &pending);
    xcb_flush(connection_);
}

void PendingPasteMark::clear() {
    if (marked_ == XCB_NONE)
        return;
    xcb_delete_property(connection_, marked_, mark_);
    xcb_flush(connection_);
    marked_ = XCB_NONE;
}

bool PendingPasteMark::othersPending() {
    const XWindow owner = clipboardOwner();
    if (owner == XCB_NONE || owner == marked_ || mark_ == XCB_ATOM_NONE)
        return false;
    // The event mask is selected once per owner window; repeated calls while waiting only read the
    // property.
    if (owner != watched_) {
        // Our own event mask on another program's window: theirs is not touched. The window may
        // be gone already; the error is not worth a warning.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_discard_reply(connection_, xcb_change_window_attributes_checked(
                                           connection_, owner, XCB_CW_EVENT_MASK, &mask)
                                           .sequence);
        watched_ = owner;
    }
    // Asked after the watch is in place, so that a removal in between is still heard.
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, owner, mark_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // A missing property still brings a reply, with type None, so presence is judged by the type
    // and not by the value.
    return reply && reply->type != XCB_ATOM_NONE;
}

} // namespace gd::x11

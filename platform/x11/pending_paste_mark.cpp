#include "pending_paste_mark.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace gd::x11 {

PendingPasteMark::PendingPasteMark(xcb_connection_t* connection, PropertyStore& store,
                                   DesktopSnapshot& desktop, XAtom mark)
    : connection_(connection), desktop_(desktop), mark_(store, mark) {}

PendingPasteMark::~PendingPasteMark() {
    clear();
}

bool PendingPasteMark::othersPending() {
    const XWindow owner = desktop_.clipboardOwner();
    if (owner == XCB_NONE || mark_.ours(owner) || mark_.atom() == XCB_ATOM_NONE)
        return false;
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
    return mark_.carried(owner);
}

} // namespace gd::x11

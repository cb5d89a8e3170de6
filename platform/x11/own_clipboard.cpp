/*
 * Owns the clipboard through a hidden window and hands out the connection's events singly; with a
 * null connection no window exists and reads yield nothing.
 */
#include "own_clipboard.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace gd::x11 {

OwnClipboard::OwnClipboard(xcb_connection_t* connection, const RootWindow& root)
    : connection_(connection), root_(root) {
    if (!connection_)
        return;
    // Never mapped: it only owns the selection and receives its requests.
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection_);
}

OwnClipboard::~OwnClipboard() {
    if (window_ != 0) {
        // Destroying the window also ends its selection ownership on the server; the connection
        // stays open, as it is not closed here.
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
}

int OwnClipboard::fd() const {
    return connection_ ? xcb_get_file_descriptor(connection_) : -1;
}

void OwnClipboard::take(std::uint32_t time) {
    xcb_set_selection_owner(connection_, window_, root_.clipboardAtom(), time);
    xcb_flush(connection_);
    // Set before the server has ruled: it ignores a time older than the clipboard's last change,
    // and held_ then stays true until lost().
    held_ = true;
}

XcbEvent OwnClipboard::next(bool fromSocket) {
    if (!connection_)
        return {nullptr, &std::free};
    // The queued variant never reads the socket, so it returns only events that xcb has already
    // buffered.
    return {fromSocket ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_),
            &std::free};
}

} // namespace gd::x11

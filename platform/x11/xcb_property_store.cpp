/*
 * Reads and writes window properties and asks whether windows exist, over one xcb connection at a
 * time. Writes go out without waiting for the server, while get() and exists() block for a reply.
 * Where expect() has asked about several windows beforehand, exists() takes up the answer already
 * under way instead of starting a round trip of its own. Each such question carries the connection
 * it was sent on, so its reply is still fetched from the right one after setConnection().
 */
#include "xcb_property_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace gd::x11 {

static_assert(kNoAtom == XCB_ATOM_NONE && kCardinalAtom == XCB_ATOM_CARDINAL);

StoredProperty storedProperty(const xcb_get_property_reply_t* reply) {
    StoredProperty stored;
    if (!reply)
        return stored;
    stored.type = reply->type;
    stored.format = reply->format;
    auto* asked = const_cast<xcb_get_property_reply_t*>(reply); // xcb's accessors take no const
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(asked));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(asked));
    const std::size_t width = reply->format / 8; // 0 where there is no such property
    // Whole elements only: 12 bytes of format 32 give three values, and a width of 0 skips the
    // loop, which could not advance.
    for (std::size_t i = 0; width != 0 && i + width <= count; i += width) {
        std::uint32_t v = 0;
        if (width == 4) {
            std::memcpy(&v, bytes + i, 4);
        } else if (width == 2) {
            std::uint16_t half;
            std::memcpy(&half, bytes + i, 2);
            v = half;
        } else {
            v = bytes[i];
        }
        stored.values.push_back(v);
    }
    return stored;
}

StoredProperty XcbPropertyStore::get(XWindow window, XAtom property, XAtom type,
                                     std::uint32_t maxLongs) const {
    auto reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
        xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, maxLongs),
            nullptr),
        &std::free);
    return storedProperty(reply.get());
}

void XcbPropertyStore::expect(const std::vector<XWindow>& windows) {
    // Replies that were never fetched are discarded first, or xcb would keep them queued; the
    // connections they were asked on must still be open here.
    for (const Question& q : expected_)
        xcb_discard_reply(q.connection, q.sequence);
    expected_.clear();
    for (XWindow window : windows)
        expected_.push_back(
            {window, connection_, xcb_get_window_attributes(connection_, window).sequence});
}

bool XcbPropertyStore::exists(XWindow window) const {
    if (window == 0)
        return false;
    const auto asked = std::find_if(expected_.begin(), expected_.end(),
                                    [&](const Question& q) { return q.window == window; });
    xcb_connection_t* c = connection_;
    unsigned sequence = 0;
    if (asked != expected_.end()) {
        c = asked->connection;
        sequence = asked->sequence;
        // A reply can be fetched only once, so the question goes with it: a second call for the
        // same window asks afresh.
        expected_.erase(asked);
    } else {
        sequence = xcb_get_window_attributes(c, window).sequence;
    }
    xcb_generic_error_t* error = nullptr;
    auto reply = std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)>(
        xcb_get_window_attributes_reply(c, {sequence}, &error), &std::free);
    // A window that is gone brings an error and no reply; the error is ours to free, and it is
    // null where the window exists.
    std::free(error);
    return reply != nullptr;
}

void XcbPropertyStore::setCardinals(XWindow window, XAtom property,
                                    const std::vector<std::uint32_t>& values) {
    // The length counts 32-bit elements, not bytes; an empty vector leaves a property without
    // values rather than no property.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    xcb_flush(connection_);
}

void XcbPropertyStore::remove(XWindow window, XAtom property) {
    xcb_delete_property(connection_, window, property);
    xcb_flush(connection_);
}

} // namespace gd::x11

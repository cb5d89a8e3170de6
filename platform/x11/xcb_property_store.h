#pragma once
// The property store on a live X connection: each change is flushed at once, since another
// keypad waits for it. The connection may change between calls (the keypads' turns move to Qt's
// while Qt's holds the server).
#include <vector>

#include "property_store.h"

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace gd::x11 {

// A GetProperty reply as the store tells it (none: no such property).
StoredProperty storedProperty(const xcb_get_property_reply_t* reply);

class XcbPropertyStore final : public PropertyStore {
  public:
    explicit XcbPropertyStore(xcb_connection_t* connection) : connection_(connection) {}

    xcb_connection_t* connection() const { return connection_; }
    void setConnection(xcb_connection_t* connection) { connection_ = connection; }

    StoredProperty get(XWindow window, XAtom property, XAtom type,
                       std::uint32_t maxLongs) const override;
    void setCardinals(XWindow window, XAtom property,
                      const std::vector<std::uint32_t>& values) override;
    void remove(XWindow window, XAtom property) override;
    bool exists(XWindow window) const override;
    // The windows' existence is asked now, without waiting, for exists() to come; answers not
    // asked for are dropped at the next call.
    void expect(const std::vector<XWindow>& windows);

  private:
    struct Question {
        XWindow window;
        xcb_connection_t* connection;
        unsigned sequence;
    };
    xcb_connection_t* connection_;
    mutable std::vector<Question> expected_;
};

} // namespace gd::x11

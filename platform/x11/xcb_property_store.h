#pragma once
// The property store on a live X connection: each change is flushed at once, since another
// keypad waits for it.
#include <utility>

#include "property_store.h"

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace gd::x11 {

// A GetProperty reply as the store tells it (none: no such property).
StoredProperty storedProperty(const xcb_get_property_reply_t* reply);

class XcbPropertyStore final : public PropertyStore {
  public:
    XcbPropertyStore(xcb_connection_t* connection, const RootWindow& root)
        : connection_(connection), root_(root) {}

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
    xcb_connection_t* connection_;
    const RootWindow& root_;
    mutable std::vector<std::pair<XWindow, unsigned>> expected_; // window, its question
};

} // namespace gd::x11

#pragma once
// The property store on a live X connection: each change is flushed at once, since another
// keypad waits for it.
#include "property_store.h"

struct xcb_connection_t;

namespace gd::x11 {

class XcbPropertyStore final : public PropertyStore {
  public:
    XcbPropertyStore(xcb_connection_t* connection, const RootWindow& root)
        : connection_(connection), root_(root) {}

    StoredProperty get(XWindow window, XAtom property, XAtom type,
                       std::uint32_t maxLongs) const override;
    void setCardinals(XWindow window, XAtom property,
                      const std::vector<std::uint32_t>& values) override;
    void remove(XWindow window, XAtom property) override;
    bool exists(XWindow window) const override { return root_.exists(window); }

  private:
    xcb_connection_t* connection_;
    const RootWindow& root_;
};

} // namespace gd::x11

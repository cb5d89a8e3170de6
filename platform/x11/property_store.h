#pragma once
// Window properties as the X server keeps them, for the keypads' shared properties
// (keypad_properties.h): the X11 session reads and writes them through xcb (XcbPropertyStore),
// the unit tests through a map.
#include <cstdint>
#include <vector>

#include "root_window.h"

namespace gd::x11 {

// The predefined atoms the properties are written with (the core protocol fixes their numbers).
inline constexpr XAtom kNoAtom = 0;
inline constexpr XAtom kCardinalAtom = 6;

struct StoredProperty {
    XAtom type = kNoAtom; // kNoAtom: the window has no such property
    std::uint8_t format = 0;
    // Each item widened to 32 bits; none when the property was asked for as another type.
    std::vector<std::uint32_t> values;
};

class PropertyStore {
  public:
    virtual ~PropertyStore() = default;
    // Its first maxLongs 32-bit units, asked for as type. A property of another type answers as
    // the server does: with its own type and format and no values.
    virtual StoredProperty get(XWindow window, XAtom property, XAtom type,
                               std::uint32_t maxLongs) const = 0;
    // Replaces the property with CARDINAL items of 32 bits.
    virtual void setCardinals(XWindow window, XAtom property,
                              const std::vector<std::uint32_t>& values) = 0;
    virtual void remove(XWindow window, XAtom property) = 0;
    virtual bool exists(XWindow window) const = 0;
};

} // namespace gd::x11

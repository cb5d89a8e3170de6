#include "x11_events.h"

#include <algorithm>
#include <xcb/xcb.h>

namespace gd::x11 {

XEventOfInterest decodeXcbEvent(const void* raw) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(raw);
    switch (generic->response_type & 0x7F) { // the top bit marks events sent by clients
    case XCB_KEY_PRESS: {
        const auto* e = static_cast<const xcb_key_press_event_t*>(raw);
        return GrabbedKeyPress{e->event, e->detail, e->state, e->time};
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = static_cast<const xcb_property_notify_event_t*>(raw);
        return PropertyChanged{e->window, e->atom, e->state == XCB_PROPERTY_DELETE};
    }
    case XCB_SELECTION_REQUEST: {
        const auto* e = static_cast<const xcb_selection_request_event_t*>(raw);
        return SelectionRequested{e->owner, e->selection, e->target, e->requestor,
                                  // an obsolete requestor names no property: the target's
                                  e->property != XCB_ATOM_NONE ? e->property : e->target, e->time};
    }
    case XCB_SELECTION_CLEAR: {
        const auto* e = static_cast<const xcb_selection_clear_event_t*>(raw);
        return SelectionCleared{e->selection};
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto* e = static_cast<const xcb_focus_in_event_t*>(raw);
        if (e->mode == XCB_NOTIFY_MODE_GRAB)
            return KeyboardGrabChanged{e->event, true};
        if (e->mode == XCB_NOTIFY_MODE_UNGRAB)
            return KeyboardGrabChanged{e->event, false};
        return std::monostate{};
    }
    default:
        return std::monostate{};
    }
}

// Rewrites the event in place. The child is cleared because it was relative to the former event
// window; the coordinates stay as they were.
void addressToWindow(void* keyEvent, XWindow window) {
    auto* e = static_cast<xcb_key_press_event_t*>(keyEvent);
    e->event = window;
    e->child = XCB_NONE;
}

bool isKeyboardMappingChange(const void* raw, std::uint8_t xkbFirstEvent) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(raw);
    const std::uint8_t type = generic->response_type & 0x7F;
    // A change of the pointer's buttons arrives as the same event type but leaves the keys alone;
    // keyboard and modifier changes both count.
    if (type == XCB_MAPPING_NOTIFY)
        return static_cast<const xcb_mapping_notify_event_t*>(raw)->request != XCB_MAPPING_POINTER;
    if (xkbFirstEvent == 0 || type != xkbFirstEvent)
        return false;
    // Every XKB event carries its kind in the second byte (xcb/xkb.h does not compile as C++).
    constexpr std::uint8_t kNewKeyboardNotify = 0, kMapNotify = 1;
    const std::uint8_t xkbType = static_cast<const std::uint8_t*>(raw)[1];
    return xkbType == kNewKeyboardNotify || xkbType == kMapNotify;
}

// The range includes both ends. nullopt covers events that are no mapping change as well as
// changes that cannot be pinned to a range of keys, so it does not mean that nothing changed.
std::optional<std::pair<Keycode, Keycode>> changedKeys(const void* raw,
                                                       std::uint8_t xkbFirstEvent) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(raw);
    const std::uint8_t type = generic->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto* e = static_cast<const xcb_mapping_notify_event_t*>(raw);
        if (e->request != XCB_MAPPING_KEYBOARD || e->count == 0)
            return std::nullopt;
        // With first_keycode 200 and count 3 the range is 200 to 202, hence the minus one.
        return std::pair<Keycode, Keycode>(e->first_keycode, e->first_keycode + e->count - 1);
    }
    if (xkbFirstEvent == 0 || type != xkbFirstEvent)
        return std::nullopt;
    // XKB's map notify, read by its wire layout: the kind (1 = map notify) in byte 1, the parts
    // changed in bytes 10-11, then (first, count) pairs of keys from byte 16 on: symbols,
    // actions, behaviours, explicit components, modifier map, virtual modifier map.
    const auto* bytes = static_cast<const std::uint8_t*>(raw);
    constexpr std::uint8_t kMapNotify = 1;
    constexpr std::uint16_t kKeyParts = 0x02 | 0x04 | 0x08 | 0x10 | 0x20 | 0x80;
    const std::uint16_t changed = static_cast<std::uint16_t>(bytes[10] | bytes[11] << 8);
    // A bit outside kKeyParts, such as changed key types, reaches beyond the listed keys, so no
    // range would be complete.
    if (bytes[1] != kMapNotify || (changed & ~kKeyParts) != 0)
        return std::nullopt;
    // The start values form an empty range that any pair with a count replaces. Symbols at 200
    // with count 2 and actions at 210 with count 1 give 200 to 210, including keys between them
    // that did not change.
    int first = 256, last = -1;
    for (int at = 16; at <= 26; at += 2)
        if (const int count = bytes[at + 1]) {
            first = std::min<int>(first, bytes[at]);
            last = std::max<int>(last, bytes[at] + count - 1);
        }
    // When every count was zero, last is still -1 and there is no range to report; an end above
    // 255 would not fit a Keycode.
    if (last < first || last > 255)
        return std::nullopt;
    return std::pair<Keycode, Keycode>(static_cast<Keycode>(first), static_cast<Keycode>(last));
}

} // namespace gd::x11

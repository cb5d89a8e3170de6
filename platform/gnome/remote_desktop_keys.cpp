#include "remote_desktop_keys.h"

#include "remote_desktop.h"
#include "virtual_key_keysyms.h"

namespace gd::gnome {

std::uint32_t RemoteDesktopKeys::scanCodeOf(VirtualKey code) {
    // The compositor finds the key for a keysym in whatever layout is in use; any key we can
    // name is there. The number only has to say so.
    return xkb::keysymOf(code) != 0 ? 1 : 0;
}

void RemoteDesktopKeys::sendKeyEvent(std::uint8_t vk, std::uint8_t /*scan*/, std::uint32_t flags) {
    if (const auto keysym = xkb::keysymOf(vk))
        pending_.push_back({keysym, (flags & KEYEVENTF_KEYUP) == 0});
}

void RemoteDesktopKeys::send() {
    if (pending_.empty())
        return;
    if (!desktop_.started()) {
        if (trace_)
            trace_("not sent: no remote desktop session to type with");
    } else {
        for (const Key& key : pending_)
            desktop_.key(key.keysym, key.down);
    }
    pending_.clear();
}

} // namespace gd::gnome

#pragma once
// What the compositors that type for us share: the delivery ports through our own keyboard and
// data-control, or, where the compositor gives neither, those of whatever Qt runs on; and the
// hotkeys where the compositor holds none for us.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop_backend.h"

namespace gd::wayland {

class WindowFocus;

struct CompositorPorts {
    std::unique_ptr<DeliveryPorts> ports;
    bool own = false;   // the compositor's, not Qt's platform's
    std::string whyNot; // why not, where not
};

// windows: what the compositor tells of other programs' windows, or why it tells nothing
// (windowsWhyNot, traced once the ports are open: a key used in the keypad then keeps the focus
// there); keymapResets: how many times it may have replaced our keyboard's keymap, where it
// tells.
CompositorPorts openCompositorPorts(desktop::HostContext& context, WindowFocus* windows,
                                    const std::string& windowsWhyNot,
                                    std::function<std::uint64_t()> keymapResets = {});

// X11 grabs where Qt runs on XWayland (they reach X11 windows only), else none: the compositor's
// own bindings run --press.
std::unique_ptr<HotkeyRegistrar> hotkeysBesideTheCompositor(const desktop::HostContext& context,
                                                            bool ownPorts);

// How the Win/Super key is named: as on X11 wherever Qt or the ports are X11's.
Desktop keyNamingBesideTheCompositor(bool onX11, bool ownPorts);

} // namespace gd::wayland

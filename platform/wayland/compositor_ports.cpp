/*
 * Opens the delivery ports over the compositor and falls back to those of Qt's platform when that
 * fails. The own flag of the result records which it was, and the hotkey and key naming choices
 * take it as their ownPorts.
 */
#include "compositor_ports.h"

#include <QCoreApplication>
#include <QWidget>

#include "keypad_delivery_ports.h"
#include "x11_desktop.h"

namespace gd::wayland {

CompositorPorts openCompositorPorts(desktop::HostContext& context, WindowFocus* windows,
                                    const std::string& windowsWhyNot,
                                    std::function<std::uint64_t()> keymapResets) {
    CompositorPorts result;
    QWidget& window = context.window;
    const qt::Trace& trace = context.trace;
    // The callbacks hold references to the window and the trace, so both must outlive the ports.
    result.ports = KeypadDeliveryPorts::open(
        {context.poke, [&window] { return window.isActiveWindow(); },
         [] { QCoreApplication::exit(1); }, [&trace](std::string_view step) { trace(step); },
         windows, std::move(keymapResets)},
        result.whyNot);
    if (!result.ports) {
        trace("wayland: " + result.whyNot);
        // own stays false here, and whyNot keeps the reason for the caller.
        result.ports = x11::portsUnderQt(context);
        return result;
    }
    result.own = true;
    if (!windows && !windowsWhyNot.empty())
        trace("wayland: " + windowsWhyNot);
    return result;
}

std::unique_ptr<HotkeyRegistrar> hotkeysBesideTheCompositor(const desktop::HostContext& context,
                                                            bool ownPorts) {
    // Null leaves the hotkeys of the X11 case to the caller.
    if (context.x11)
        return nullptr;
    return std::make_unique<UnavailableRegistrar>(
        ownPorts ? "bound in the compositor (--print-bindings)" : "no X11 display");
}

Desktop keyNamingBesideTheCompositor(bool onX11, bool ownPorts) {
    // Wayland needs both: Qt not on X11, and the compositor's own ports.
    return onX11 || !ownPorts ? Desktop::X11 : Desktop::Wayland;
}

} // namespace gd::wayland

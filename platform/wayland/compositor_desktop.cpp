/*
 * Opens the delivery ports on a Wayland compositor and remembers how that went. openPorts() tries
 * the keypad's own ports and falls back to those under Qt, keeping the reason. Its flags then
 * steer hotkeys() and keyNaming(), and started() passes the reason on, so it has to run before
 * them.
 */
#include "compositor_desktop.h"

#include <QCoreApplication>
#include <QWidget>

#include "delivery_settings.h"
#include "keypad_delivery_ports.h"
#include "wayland_notice.h"
#include "x11_desktop.h"

namespace gd::wayland {

std::unique_ptr<DeliveryPorts>
CompositorDesktop::openPorts(desktop::HostContext& context, WindowFocus* windows,
                             const std::string& windowsWhyNot,
                             std::function<std::uint64_t()> keymapResets) {
    onX11_ = context.x11 != nullptr;
    QWidget& window = context.window;
    const qt::Trace& trace = context.trace;
    // The callbacks hold references to the window and the trace, so both must outlive the ports.
    auto ports = KeypadDeliveryPorts::open(
        {context.poke, [&window] { return window.isActiveWindow(); },
         [] { QCoreApplication::exit(1); }, [&trace](std::string_view step) { trace(step); },
         windows, std::move(keymapResets)},
        whyNot_);
    if (!ports) {
        trace("wayland: " + whyNot_);
        return x11::portsUnderQt(context);
    }
    ownPorts_ = true;
    // Missing window access is only traced here; the ports are still used.
    if (!windows && !windowsWhyNot.empty())
        trace("wayland: " + windowsWhyNot);
    return ports;
}

std::unique_ptr<HotkeyRegistrar> CompositorDesktop::hotkeys(desktop::HostContext& context,
                                                            desktop::HotkeyPressed,
                                                            desktop::HotkeysMoved) {
    // With X11 under Qt no registrar is made here, and the caller must expect null.
    if (context.x11)
        return nullptr;
    return std::make_unique<UnavailableRegistrar>(
        ownPorts_ ? "bound in the compositor (--print-bindings)" : "no X11 display");
}

DeliveryTiming CompositorDesktop::timing() const {
    return x11::x11DeliveryTiming();
}

Desktop CompositorDesktop::keyNaming() const {
    // Wayland naming needs the keypad's own ports and a Qt that is not on X11.
    return onX11_ || !ownPorts_ ? Desktop::X11 : Desktop::Wayland;
}

void CompositorDesktop::started(const QString& caption, std::function<void(std::string_view)>) {
    tellIfWaylandSession(waylandSession_, caption, QString::fromUtf8(program_.name), whyNot_);
}

} // namespace gd::wayland

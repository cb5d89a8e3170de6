#include "x11_desktop.h"

#include "delivery_settings.h"
#include "hotkey_check.h"
#include "qt_delivery_ports.h"
#include "wayland_notice.h"
#include "x11_delivery_ports.h"

namespace gd::x11 {

std::unique_ptr<DeliveryPorts> portsUnderQt(desktop::HostContext& context, OutsideKeys* outsideKeys,
                                            OutsideClipboard* outsideClipboard) {
    if (!context.x11)
        return std::make_unique<qt::OffscreenDeliveryPorts>(context.window, context.staging,
                                                            context.trace, context.poke);
    auto ports = std::make_unique<X11DeliveryPorts>(context.window, context.staging, *context.x11,
                                                    context.trace, context.poke, outsideKeys,
                                                    outsideClipboard);
    context.x11Ports = ports.get();
    return ports;
}

X11Desktop::X11Desktop(desktop::DesktopProgram program, bool waylandSession)
    : program_(program), waylandSession_(waylandSession) {}

int X11Desktop::checkHotkeys(std::FILE* out) {
    return x11::checkHotkeys(program_.hotkeys, waylandSession_, out);
}

std::unique_ptr<DeliveryPorts> X11Desktop::deliveryPorts(desktop::HostContext& context) {
    return portsUnderQt(context);
}

std::unique_ptr<HotkeyRegistrar>
X11Desktop::hotkeys(desktop::HostContext& context, desktop::HotkeyPressed, desktop::HotkeysMoved) {
    if (context.x11)
        return nullptr;
    return std::make_unique<UnavailableRegistrar>("no X11 display");
}

DeliveryTiming X11Desktop::timing() const {
    return x11DeliveryTiming();
}

void X11Desktop::started(const QString& caption, std::function<void(std::string_view)>) {
    if (waylandSession_)
        wayland::tellWaylandNotice(caption, QString::fromUtf8(program_.name),
                                   "no Wayland compositor (WAYLAND_DISPLAY) answers");
}

} // namespace gd::x11

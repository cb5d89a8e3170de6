#include "wlroots_desktop.h"

#include "compositor_ports.h"
#include "delivery_settings.h"
#include "hotkey_check.h"
#include "sway_ipc.h"
#include "wayland_notice.h"

namespace gd::wayland {

WlrootsDesktop::WlrootsDesktop(desktop::DesktopProgram program, bool waylandSession)
    : program_(program), waylandSession_(waylandSession) {}

WlrootsDesktop::~WlrootsDesktop() = default;

int WlrootsDesktop::checkHotkeys(std::FILE* out) {
    return x11::checkHotkeys(program_.hotkeys, waylandSession_, out);
}

std::unique_ptr<DeliveryPorts> WlrootsDesktop::deliveryPorts(desktop::HostContext& context) {
    // A poke once sway's keyboards settle makes the delivery's flush put our keymap back.
    sway_ = SwayIpc::connect({context.poke, context.bound, context.poke});
    std::function<std::uint64_t()> keymapResets;
    if (sway_)
        keymapResets = [sway = sway_.get()] { return sway->keymapResets(); };
    CompositorPorts opened =
        openCompositorPorts(context, sway_.get(),
                            "the compositor tells nothing of other programs' windows (sway's "
                            "IPC does not answer)",
                            std::move(keymapResets));
    onX11_ = context.x11 != nullptr;
    ownPorts_ = opened.own;
    whyNot_ = opened.whyNot;
    return std::move(opened.ports);
}

std::unique_ptr<HotkeyRegistrar> WlrootsDesktop::hotkeys(desktop::HostContext& context,
                                                         desktop::HotkeyPressed,
                                                         desktop::HotkeysMoved) {
    return hotkeysBesideTheCompositor(context, ownPorts_);
}

DeliveryTiming WlrootsDesktop::timing() const {
    return x11::x11DeliveryTiming();
}

Desktop WlrootsDesktop::keyNaming() const {
    return keyNamingBesideTheCompositor(onX11_, ownPorts_);
}

void WlrootsDesktop::started(const QString& caption, std::function<void(std::string_view)>) {
    tellIfWaylandSession(waylandSession_, caption, QString::fromUtf8(program_.name), whyNot_);
}

} // namespace gd::wayland

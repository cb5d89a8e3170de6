#include "wlroots_desktop.h"

#include <QCoreApplication>

#include "compositor_bindings.h"
#include "compositor_ports.h"
#include "delivery_settings.h"
#include "foreign_toplevels.h"
#include "sway_ipc.h"
#include "wayland_notice.h"

namespace gd::wayland {

WlrootsDesktop::WlrootsDesktop(desktop::DesktopProgram program, Compositor compositor,
                               bool waylandSession)
    : program_(program), compositor_(compositor), waylandSession_(waylandSession) {}

WlrootsDesktop::~WlrootsDesktop() = default;

int WlrootsDesktop::checkHotkeys(std::FILE* out) {
    using Format = instance::BindingsFormat;
    const Format format = compositor_ == Compositor::Sway    ? Format::Sway
                          : compositor_ == Compositor::Labwc ? Format::Labwc
                                                             : Format::List;
    // The ways deliveryPorts() tries, in its order.
    using Return = instance::ClickReturn;
    const Return clickReturn = SwayIpc::reachable()          ? Return::SwayIpc
                               : ForeignToplevels::offered() ? Return::ToplevelList
                                                             : Return::AltTab;
    const instance::BindingsCheck check = instance::checkCompositorBindings(
        program_.hotkeys, program_.name, messageSubject(compositor_), format, clickReturn);
    std::fputs(check.report.c_str(), out);
    std::fflush(out);
    return check.exitStatus;
}

std::unique_ptr<DeliveryPorts> WlrootsDesktop::deliveryPorts(desktop::HostContext& context) {
    // A poke once sway's keyboards settle makes the delivery's flush put our keymap back.
    std::function<std::uint64_t()> keymapResets;
    std::string windowsWhyNot;
    if (auto sway = SwayIpc::connect({context.poke, context.bound, context.poke})) {
        keymapResets = [raw = sway.get()] { return raw->keymapResets(); };
        windows_ = std::move(sway);
    } else {
        windows_ = ForeignToplevels::open(QCoreApplication::applicationName().toStdString(),
                                          context.poke, windowsWhyNot);
    }
    CompositorPorts opened =
        openCompositorPorts(context, windows_.get(), windowsWhyNot, std::move(keymapResets));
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

/*
 * Chooses how the user's window is followed and which form the hotkey report takes. checkHotkeys()
 * only probes for sway's IPC and the toplevel list, then prints its findings; deliveryPorts()
 * opens one of the two, keeps it in windows_ and lends it to the ports.
 */
#include "wlroots_desktop.h"

#include <QCoreApplication>

#include "compositor_bindings.h"
#include "foreign_toplevels.h"
#include "sway_ipc.h"

namespace gd::wayland {

WlrootsDesktop::WlrootsDesktop(desktop::DesktopProgram program, Compositor compositor,
                               bool waylandSession)
    : CompositorDesktop(program, waylandSession), compositor_(compositor) {}

WlrootsDesktop::~WlrootsDesktop() = default;

int WlrootsDesktop::checkHotkeys(std::FILE* out) {
    using Format = instance::BindingsFormat;
    // A compositor other than sway and labwc gets the plain list.
    const Format format = compositor_ == Compositor::Sway    ? Format::Sway
                          : compositor_ == Compositor::Labwc ? Format::Labwc
                                                             : Format::List;
    // The ways deliveryPorts() tries, in its order.
    using Return = instance::ClickReturn;
    // The order matters: where both ways exist, sway's IPC wins, as it does for delivery.
    const Return clickReturn = SwayIpc::reachable()          ? Return::SwayIpc
                               : ForeignToplevels::offered() ? Return::ToplevelList
                                                             : Return::AltTab;
    const instance::BindingsCheck check = instance::checkCompositorBindings(
        program().hotkeys, program().name, messageSubject(compositor_), format, clickReturn);
    std::fputs(check.report.c_str(), out);
    std::fflush(out);
    return check.exitStatus;
}

std::unique_ptr<DeliveryPorts> WlrootsDesktop::deliveryPorts(desktop::HostContext& context) {
    // A poke once sway's keyboards settle makes the delivery's flush put our keymap back.
    std::function<std::uint64_t()> keymapResets;
    std::string windowsWhyNot;
    if (auto sway = SwayIpc::connect({context.poke, context.bound, context.poke})) {
        // The raw pointer survives the move below, since only ownership passes to windows_. The
        // function must not be called once windows_ is reset or replaced.
        keymapResets = [raw = sway.get()] { return raw->keymapResets(); };
        windows_ = std::move(sway);
    } else {
        // On this path keymapResets stays empty: nothing counts the resets.
        windows_ = ForeignToplevels::open(QCoreApplication::applicationName().toStdString(),
                                          context.poke, windowsWhyNot);
    }
    // The ports get a bare pointer, so this object must outlive their use of it.
    return openPorts(context, windows_.get(), windowsWhyNot, std::move(keymapResets));
}

} // namespace gd::wayland

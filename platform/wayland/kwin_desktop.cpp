#include "kwin_desktop.h"

#include <QCoreApplication>

#include "compositor_ports.h"
#include "delivery_settings.h"
#include "hotkey_check.h"
#include "hotkey_health.h"
#include "kglobalaccel_registrar.h"
#include "plasma_windows.h"
#include "seat_layout.h"
#include "wayland_notice.h"

namespace gd::wayland {
namespace {

// A layout to write the combinations in, and kglobalaccel: both or neither. System Settings
// shows the component as the program's name, capitalised.
std::unique_ptr<KGlobalAccelRegistrar>
openKGlobalAccel(const char* program, const KGlobalAccelRegistrar::Pressed& pressed,
                 const KGlobalAccelRegistrar::Moved& moved) {
    QString friendlyName = QString::fromUtf8(program);
    friendlyName[0] = friendlyName[0].toUpper();
    const KGlobalAccelRegistrar::Component component{QString::fromUtf8(program), friendlyName};
    if (!KGlobalAccelRegistrar::available())
        return nullptr;
    auto layout = SeatLayout::open();
    if (!layout)
        return nullptr;
    auto keyOf = [layout](HotkeyModifiers modifiers, VirtualKey key) {
        return layout->shortcutKey(modifiers, key);
    };
    if (!pressed)
        return KGlobalAccelRegistrar::openForCheck(component, keyOf);
    auto registrar = KGlobalAccelRegistrar::open(component, keyOf, pressed, moved);
    // The layout lives as long as the registrar, inside keyOf.
    if (registrar)
        layout->onChanged([raw = registrar.get()] { raw->relayout(); });
    return registrar;
}

} // namespace

KWinDesktop::KWinDesktop(desktop::DesktopProgram program, bool waylandSession)
    : program_(program), waylandSession_(waylandSession) {}

KWinDesktop::~KWinDesktop() = default;

int KWinDesktop::checkHotkeys(std::FILE* out) {
    std::unique_ptr<KGlobalAccelRegistrar> registrar;
    {
        int argc = 1;
        char name[] = "check";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv); // for the session bus
        registrar = openKGlobalAccel(program_.name, {}, {});
        if (registrar) {
            CountingIdSource ids;
            const HotkeyCheck check =
                gd::checkHotkeys(program_.hotkeys, ids, *registrar, winKeyName(Desktop::Wayland));
            std::fputs(check.report.c_str(), out);
            std::fflush(out);
            return check.exitStatus;
        }
    }
    return x11::checkHotkeys(program_.hotkeys, waylandSession_, out);
}

std::unique_ptr<DeliveryPorts> KWinDesktop::deliveryPorts(desktop::HostContext& context) {
    std::string windowsWhyNot;
    windows_ = PlasmaWindows::open(context.poke, windowsWhyNot);
    CompositorPorts opened = openCompositorPorts(context, windows_.get(), windowsWhyNot);
    onX11_ = context.x11 != nullptr;
    ownPorts_ = opened.own;
    whyNot_ = opened.whyNot;
    return std::move(opened.ports);
}

std::unique_ptr<HotkeyRegistrar> KWinDesktop::hotkeys(desktop::HostContext& context,
                                                      desktop::HotkeyPressed pressed,
                                                      desktop::HotkeysMoved moved) {
    // kglobalaccel's shortcuts reach every window; X11 grabs on XWayland would not.
    if (auto registrar = openKGlobalAccel(program_.name, pressed, moved))
        return registrar;
    return hotkeysBesideTheCompositor(context, ownPorts_);
}

DeliveryTiming KWinDesktop::timing() const {
    return x11::x11DeliveryTiming();
}

Desktop KWinDesktop::keyNaming() const {
    return keyNamingBesideTheCompositor(onX11_, ownPorts_);
}

void KWinDesktop::started(const QString& caption, std::function<void(std::string_view)>) {
    tellIfWaylandSession(waylandSession_, caption, QString::fromUtf8(program_.name), whyNot_);
}

} // namespace gd::wayland

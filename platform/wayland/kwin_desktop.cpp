/*
 * Takes global hotkeys through kglobalaccel where it answers and a keyboard layout can be opened,
 * and otherwise falls back to the X11 check or to what CompositorDesktop does. Checking and
 * registering both get their registrar from openKGlobalAccel(), which tells the two apart by
 * whether a pressed callback was given. Delivery gets KWin's window list as well, owned here and
 * lent to the ports.
 */
#include "kwin_desktop.h"

#include <QCoreApplication>

#include "compositor_desktop.h"
#include "hotkey_check.h"
#include "hotkey_health.h"
#include "kglobalaccel_registrar.h"
#include "plasma_windows.h"
#include "seat_layout.h"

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
    // An empty pressed selects the registrar that registers nothing, so a caller that wants
    // working hotkeys must pass a callback.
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
    : CompositorDesktop(program, waylandSession) {}

// Defined here, where PlasmaWindows is a complete type: the header only declares it, and windows_
// needs the whole type to delete it.
KWinDesktop::~KWinDesktop() = default;

int KWinDesktop::checkHotkeys(std::FILE* out) {
    std::unique_ptr<KGlobalAccelRegistrar> registrar;
    {
        int argc = 1;
        char name[] = "check";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv); // for the session bus
        registrar = openKGlobalAccel(program().name, {}, {});
        if (registrar) {
            CountingIdSource ids;
            const HotkeyCheck check =
                gd::checkHotkeys(program().hotkeys, ids, *registrar, winKeyName(Desktop::Wayland));
            std::fputs(check.report.c_str(), out);
            std::fflush(out);
            return check.exitStatus;
        }
    }
    // Reached when kglobalaccel or the layout could not be had; the temporary application object
    // has already ended with its block.
    return x11::checkHotkeys(program().hotkeys, waylandSession(), out);
}

std::unique_ptr<DeliveryPorts> KWinDesktop::deliveryPorts(desktop::HostContext& context) {
    std::string windowsWhyNot;
    // A null window list is no failure here: openPorts() gets the null pointer together with the
    // reason. Another call replaces windows_ and so destroys the list made before.
    windows_ = PlasmaWindows::open(context.poke, windowsWhyNot);
    return openPorts(context, windows_.get(), windowsWhyNot);
}

std::unique_ptr<HotkeyRegistrar> KWinDesktop::hotkeys(desktop::HostContext& context,
                                                      desktop::HotkeyPressed pressed,
                                                      desktop::HotkeysMoved moved) {
    // kglobalaccel's shortcuts reach every window; X11 grabs on XWayland would not.
    if (auto registrar = openKGlobalAccel(program().name, pressed, moved))
        return registrar;
    return CompositorDesktop::hotkeys(context, pressed, moved);
}

} // namespace gd::wayland

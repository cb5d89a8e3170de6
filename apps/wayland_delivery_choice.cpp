/*
 * Chooses at run time how the keypad follows window focus, delivers text and gets global hotkeys
 * under Wayland. waylandDeliveryPorts and waylandHotkeys return factories that open nothing until
 * they are called, so what they capture must still be alive then. A null from a factory means that
 * this way is not available. checkWaylandHotkeys serves the command line: it tries kglobalaccel
 * first and falls back to the bindings that the compositor keeps itself.
 */
#include "wayland_delivery_choice.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>

#include "compositor_bindings.h"
#include "desktop_names.h"
#include "foreign_toplevels.h"
#include "hotkey_health.h"
#include "keypad_delivery_ports.h"
#include "kglobalaccel_registrar.h"
#include "plasma_windows.h"
#include "seat_layout.h"
#include "sway_ipc.h"
#include "wayland_connection.h"

namespace gd {

// The first of sway, Plasma and the foreign-toplevel list that opens is taken. focusChanged is
// copied for the first two attempts and moved only into the last, because each failure leaves it
// needed by the next.
std::unique_ptr<wayland::WindowFocus>
waylandWindowFocus(std::function<void()> focusChanged,
                   std::function<void(std::string_view command)> binding, std::string& whyNot) {
    // A poke once sway's keyboards settle makes the delivery's flush put our keymap back.
    if (auto sway = wayland::SwayIpc::connect({focusChanged, std::move(binding), focusChanged}))
        return sway;
    if (auto plasma = wayland::PlasmaWindows::open(focusChanged, whyNot))
        return plasma;
    // Takes the application name as it is now, so main has to set it before this runs.
    return wayland::ForeignToplevels::open(QCoreApplication::applicationName().toStdString(),
                                           std::move(focusChanged), whyNot);
}

x11::DeliveryPortsFactory waylandDeliveryPorts(QWidget& window, std::string& whyNotOut,
                                               wayland::WindowFocus* windows,
                                               std::string windowsWhyNot,
                                               std::function<std::uint64_t()> keymapResets) {
    // The window and whyNotOut are held by reference and windows as a plain pointer, so all three
    // must outlive the factory. The reason text and keymapResets are copies.
    return [&window, &whyNotOut, windows, windowsWhyNot, keymapResets](
               std::function<void()> poke,
               std::function<void(std::string_view)> trace) -> std::unique_ptr<DeliveryPorts> {
        std::string whyNot;
        // The ports get ways to poke the session, to ask whether the keypad is the active window,
        // and to end the event loop with status 1.
        auto ports = wayland::KeypadDeliveryPorts::open(
            {std::move(poke), [&window] { return window.isActiveWindow(); },
             [] { QCoreApplication::exit(1); }, trace, windows, keymapResets},
            whyNot);
        if (!ports) {
            // The reason goes to the trace and also to the caller's string, which is what the
            // notice to the user is made from.
            trace("wayland: " + whyNot);
            whyNotOut = whyNot;
        } else if (!windows && !windowsWhyNot.empty()) {
            // Delivery works here and only window tracking is absent, so this is traced and
            // whyNotOut stays untouched.
            trace("wayland: " + windowsWhyNot);
        }
        return ports;
    };
}

} // namespace gd

namespace gd {
namespace {

// A layout to write the combinations in, and kglobalaccel: both or neither.
std::unique_ptr<wayland::KGlobalAccelRegistrar>
openKGlobalAccel(const char* program, const wayland::KGlobalAccelRegistrar::Pressed& pressed,
                 const wayland::KGlobalAccelRegistrar::Moved& moved = {}) {
    // "harfpad" gives the friendly name "Harfpad", while the component keeps the plain name as its
    // identifier. The name must not be empty, since its first character is replaced.
    QString friendlyName = QString::fromUtf8(program);
    friendlyName[0] = friendlyName[0].toUpper();
    const wayland::KGlobalAccelRegistrar::Component component{QString::fromUtf8(program),
                                                              friendlyName};
    // Asked before the layout is opened, so no seat is looked at where there is no kglobalaccel to
    // use it.
    if (!wayland::KGlobalAccelRegistrar::available())
        return nullptr;
    auto layout = wayland::SeatLayout::open();
    if (!layout)
        return nullptr;
    // The lambda holds its own copy of the layout handle, so the translation from virtual key to
    // shortcut key keeps working after this function returns.
    auto keyOf = [layout](HotkeyModifiers modifiers, VirtualKey key) {
        return layout->shortcutKey(modifiers, key);
    };
    // An empty pressed function selects the check: no key presses are passed on, and changes of
    // layout are not followed.
    if (!pressed)
        return wayland::KGlobalAccelRegistrar::openForCheck(component, keyOf);
    // The layout's callback gets a raw pointer because the registrar already holds the layout
    // through keyOf; an owning pointer back would keep both alive for good.
    auto registrar = wayland::KGlobalAccelRegistrar::open(component, keyOf, pressed, moved);
    // The layout lives as long as the registrar, inside keyOf.
    if (registrar)
        layout->onChanged([raw = registrar.get()] { raw->relayout(); });
    return registrar;
}

// Where the compositor binds keys itself, the check says so and what prints its bindings.
std::optional<int> checkCompositorBindings(const char* program, std::span<const HotkeyEntry> table,
                                           std::FILE* out) {
    const auto connection = wayland::Connection::open();
    // A failed connection counts as Unknown, which gets no format below and so ends in an empty
    // result.
    const wayland::Compositor compositor =
        connection ? connection->compositor() : wayland::Compositor::Unknown;
    using Format = instance::BindingsFormat;
    // Sway and Labwc have formats of their own, other wlroots compositors get the plain list, and
    // the rest get none.
    const std::optional<Format> format = compositor == wayland::Compositor::Sway    ? Format::Sway
                                         : compositor == wayland::Compositor::Labwc ? Format::Labwc
                                         : compositor == wayland::Compositor::OtherWlroots
                                             ? Format::List
                                             : std::optional<Format>();
    if (!format)
        return std::nullopt;
    const instance::BindingsCheck check = instance::checkCompositorBindings(
        table, program, wayland::messageSubject(compositor), *format);
    std::fputs(check.report.c_str(), out);
    std::fflush(out);
    return check.exitStatus;
}

} // namespace

// program is kept as a pointer, so its text must last as long as the factory; a string literal
// does. moved is copied into the factory and passed on at each call.
x11::HotkeyRegistrarFactory waylandHotkeys(const char* program,
                                           wayland::KGlobalAccelRegistrar::Moved moved) {
    return [program,
            moved](std::function<void(HotkeyId)> pressed) -> std::unique_ptr<HotkeyRegistrar> {
        return openKGlobalAccel(program, pressed, moved);
    };
}

std::optional<int> checkWaylandHotkeys(const char* program, std::span<const HotkeyEntry> table,
                                       std::FILE* out) {
    // An empty result means there is nothing to say here, and leaves the caller free to try
    // another check.
    if (!std::getenv("WAYLAND_DISPLAY"))
        return std::nullopt;
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // locals are declared before it. name is an array because argv needs writable characters.
    int argc = 1;
    char name[] = "check";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv); // for the session bus
    // The empty braces are an empty pressed function, which makes openKGlobalAccel open its
    // registrar for checking.
    auto registrar = openKGlobalAccel(program, {});
    // Null covers both a bus without kglobalaccel and a seat layout that could not be opened.
    if (!registrar)
        return checkCompositorBindings(program, table, out);
    CountingIdSource ids;
    const HotkeyCheck check = checkHotkeys(table, ids, *registrar, winKeyName(Desktop::Wayland));
    std::fputs(check.report.c_str(), out);
    std::fflush(out);
    return check.exitStatus;
}

} // namespace gd

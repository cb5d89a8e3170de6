/*
 * Serves the keypad where no display can be reached. The hotkey check and the running keypad each
 * get a registrar built with the same reason text, and deliveries get ports that reach no further
 * than Qt's clipboard. Beyond the program description and the session flag, nothing is kept
 * between calls.
 */
#include "offscreen_desktop.h"

#include "hotkey_health.h"
#include "qt_delivery_ports.h"
#include "timing_overrides.h"

#include <cstdlib>

namespace gd::qt {

constexpr const char* kNoDisplay = "no X11 display";

OffscreenDesktop::OffscreenDesktop(desktop::DesktopProgram program, bool waylandSession)
    : program_(program), waylandSession_(waylandSession) {}

int OffscreenDesktop::checkHotkeys(std::FILE* out) {
    UnavailableRegistrar none(kNoDisplay);
    CountingIdSource ids;
    HotkeyCheck check = gd::checkHotkeys(program_.hotkeys, ids, none, winKeyName(Desktop::X11));
    // Adjusted before anything is printed, so that the report and the exit status returned come
    // from the same result.
    if (waylandSession_)
        check = inWaylandSession(check);
    std::fputs(check.report.c_str(), out);
    std::fflush(out);
    return check.exitStatus;
}

std::unique_ptr<DeliveryPorts> OffscreenDesktop::deliveryPorts(desktop::HostContext& context) {
    return std::make_unique<OffscreenDeliveryPorts>(context.window, context.staging, context.trace,
                                                    context.poke);
}

std::unique_ptr<HotkeyRegistrar>
OffscreenDesktop::hotkeys(desktop::HostContext&, desktop::HotkeyPressed, desktop::HotkeysMoved) {
    return std::make_unique<UnavailableRegistrar>(kNoDisplay);
}

DeliveryTiming OffscreenDesktop::timing() const {
    return withTimingOverrides({}, [](const char* name) { return std::getenv(name); });
}

} // namespace gd::qt

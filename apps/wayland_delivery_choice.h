#pragma once
// Both keypads on Linux: where the compositor offers a virtual keyboard and data-control,
// deliveries go through them; otherwise the host keeps X11 (or the clipboard alone), and
// whyNot says why the compositor could not take them.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keypad_host.h"
#include "kglobalaccel_registrar.h"

class QWidget;

namespace gd {

namespace wayland {
class WindowFocus;
}

// What the compositor tells of other programs' windows: sway's IPC (which also brings the
// bindings' commands), else KWin's window management, else wlroots' foreign toplevels; null,
// with the reason in whyNot, where it tells nothing.
std::unique_ptr<wayland::WindowFocus>
waylandWindowFocus(std::function<void()> focusChanged,
                   std::function<void(std::string_view command)> binding, std::string& whyNot);

// windows: what the compositor tells of other programs' windows, or why it tells nothing
// (traced once the ports are open, since a key used in the keypad then keeps the focus there);
// keymapResets: how many times it may have replaced our keyboard's keymap, where it tells.
x11::DeliveryPortsFactory waylandDeliveryPorts(QWidget& window, std::string& whyNot,
                                               wayland::WindowFocus* windows = nullptr,
                                               std::string windowsWhyNot = {},
                                               std::function<std::uint64_t()> keymapResets = {});

// Where KWin's kglobalaccel answers on the session bus, the hotkeys are its global shortcuts
// (in the component named after the program); elsewhere none are offered this way.
// System Settings shows the component as the program's name, capitalised. Each is written in the
// current keyboard layout and written again when it changes; moved hears what became of those
// whose key changed.
x11::HotkeyRegistrarFactory waylandHotkeys(const char* program,
                                           wayland::KGlobalAccelRegistrar::Moved moved);

// --check-hotkeys through kglobalaccel where it answers: the report and the exit status; none
// where it does not (the X11 check then speaks).
std::optional<int> checkWaylandHotkeys(const char* program, std::span<const HotkeyEntry> table,
                                       std::FILE* out);

} // namespace gd

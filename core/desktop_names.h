#pragma once
// How each desktop names the key that Windows calls Win: what users read in hotkey labels,
// tooltips, reports and traces.
namespace gd {

enum class Desktop { Windows, X11, Wayland };

constexpr const char* winKeyName(Desktop desktop) {
    return desktop == Desktop::Windows ? "Win" : "Super";
}

} // namespace gd

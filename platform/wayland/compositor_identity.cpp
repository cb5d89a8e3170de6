/*
 * Works out from a session's signs which compositor runs, and turns the answer into words for
 * messages. The signs are tried from KWin's own down to those that wlroots compositors share, and
 * the first that fits decides. Apart from that, it picks the command that rebuilds KDE's service
 * cache, from the session's version or, failing that, from what a search of PATH finds.
 */
#include "compositor_identity.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace gd::wayland {
namespace {

// Protocols that KWin alone offers, also to a program that no .desktop entry lists for the
// restricted ones (fake input, window management).
constexpr std::array<std::string_view, 11> kKWinInterfaces{
    "org_kde_kwin_fake_input",
    "org_kde_plasma_window_management",
    "org_kde_kwin_keystate",
    "org_kde_plasma_shell",
    "org_kde_plasma_virtual_desktop_management",
    "org_kde_kwin_blur_manager",
    "org_kde_kwin_contrast_manager",
    "org_kde_kwin_shadow_manager",
    "org_kde_kwin_slide_manager",
    "org_kde_kwin_appmenu_manager",
    "org_kde_kwin_server_decoration_palette_manager",
};

// Protocols of wlroots that a compositor built on it offers (KWin, named before, offers some).
constexpr std::array<std::string_view, 3> kWlrootsInterfaces{
    "zwlr_data_control_manager_v1",
    "zwp_virtual_keyboard_manager_v1",
    "zwlr_foreign_toplevel_manager_v1",
};

// Only the list's items are lowered, so name must come in lower case. Whole items count:
// "labwc:wlroots" matches "labwc" and "wlroots", but not "wl".
bool namesDesktop(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view item = list.substr(0, colon);
        if (item.size() == name.size() &&
            std::equal(item.begin(), item.end(), name.begin(), [](char a, char b) {
                // The cast matters: tolower is undefined for a negative char, which a byte above
                // 127 can be.
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return true;
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return false;
}

bool offersAny(std::span<const std::string> interfaces, std::span<const std::string_view> wanted) {
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const std::string& offered) {
        return std::find(wanted.begin(), wanted.end(), offered) != wanted.end();
    });
}

bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry, as in "/bin::/usr/bin", is skipped; joined with the slash it would
        // search the root directory.
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/" + std::string(program);
            if (access(candidate.c_str(), X_OK) == 0)
                return true;
        }
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

} // namespace

// The order decides where several signs fit. With "labwc:wlroots" the labwc test comes before the
// wlroots one, so the answer is Labwc; asked the other way round, it would be OtherWlroots.
Compositor identifyCompositor(const CompositorSigns& signs) {
    if (offersAny(signs.interfaces, kKWinInterfaces) || namesDesktop(signs.currentDesktop, "kde"))
        return Compositor::KWin;
    if (!signs.swaySocket.empty() || namesDesktop(signs.currentDesktop, "sway"))
        return Compositor::Sway;
    if (namesDesktop(signs.currentDesktop, "labwc"))
        return Compositor::Labwc;
    if (offersAny(signs.interfaces, kWlrootsInterfaces) ||
        namesDesktop(signs.currentDesktop, "wlroots"))
        return Compositor::OtherWlroots;
    return Compositor::Unknown;
}

std::string_view displayName(Compositor compositor) {
    switch (compositor) {
    case Compositor::KWin:
        return "KWin";
    case Compositor::Sway:
        return "sway";
    case Compositor::Labwc:
        return "labwc";
    case Compositor::OtherWlroots:
        return "a wlroots compositor";
    case Compositor::Unknown:
        // Falls to the return below. Without a default label a compiler can warn when a new
        // enumerator has no case here.
        break;
    }
    return "an unknown compositor";
}

std::string_view messageSubject(Compositor compositor) {
    switch (compositor) {
    case Compositor::KWin:
    case Compositor::Sway:
    case Compositor::Labwc:
        return displayName(compositor);
    case Compositor::OtherWlroots:
    case Compositor::Unknown:
        break;
    }
    return "the compositor";
}

std::string_view serviceCacheCommand(std::string_view kdeSessionVersion,
                                     const std::function<bool(std::string_view)>& onPath) {
    if (kdeSessionVersion == "5")
        return "kbuildsycoca5";
    if (kdeSessionVersion == "6")
        return "kbuildsycoca6";
    // Reached for an empty version and for one other than 5 or 6. Only where the older command
    // alone is installed does it win; with both, or neither, the answer is kbuildsycoca6.
    if (!onPath("kbuildsycoca6") && onPath("kbuildsycoca5"))
        return "kbuildsycoca5";
    return "kbuildsycoca6";
}

std::string_view serviceCacheCommand() {
    const char* version = std::getenv("KDE_SESSION_VERSION");
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    return serviceCacheCommand(version ? version : "", onPath);
}

} // namespace gd::wayland

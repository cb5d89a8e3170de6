#pragma once
// Which compositor runs, named only from what that compositor alone shows: its own protocols,
// its own IPC socket, or the desktop name it sets for its session. Other compositors offer some
// of KWin's protocols too (labwc and wlroots' own org_kde_kwin_server_decoration_manager, sway
// 1.7 org_kde_kwin_idle), so a prefix names nobody.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace gd::wayland {

enum class Compositor { KWin, Sway, Labwc, OtherWlroots, Unknown };

// What the session shows: the globals' interface names, SWAYSOCK and XDG_CURRENT_DESKTOP (empty
// when unset).
struct CompositorSigns {
    std::span<const std::string> interfaces;
    std::string_view swaySocket;
    std::string_view currentDesktop; // a colon-separated list, e.g. "labwc:wlroots"
};

Compositor identifyCompositor(const CompositorSigns& signs);

// "KWin", "sway", "labwc"; "a wlroots compositor", "an unknown compositor".
std::string_view displayName(Compositor compositor);
// What a message says did something: the compositor's name, or "the compositor" where it has
// none.
std::string_view messageSubject(Compositor compositor);

// The command that rebuilds KDE's service cache, which KWin reads for the .desktop entries that
// let a program type and see windows: kbuildsycoca6 on Plasma 6, kbuildsycoca5 on Plasma 5.
// Plasma's session says its version (KDE_SESSION_VERSION); without it, the one installed, the
// newer where both are (KWin 6 reads KF6's cache). onPath tells whether a program is installed.
std::string_view serviceCacheCommand(std::string_view kdeSessionVersion,
                                     const std::function<bool(std::string_view)>& onPath);
// The same from this process's environment and PATH.
std::string_view serviceCacheCommand();

} // namespace gd::wayland

#include "desktop_grabs.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "hotkey_health.h"

namespace gd {
namespace {

constexpr std::string_view kXInput2Reason = "another program grabs it through XInput 2";
constexpr std::string_view kWinKeyReason = "another program grabs the Super key alone";

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct Hint {
    std::array<std::string_view, 3> names; // what the window manager's name or process contains
    std::string_view text;
};

// Checked in order: Cinnamon's window manager calls itself "Mutter (Muffin)".
constexpr std::array<Hint, 4> kHints{{
    {{"muffin", "cinnamon", {}},
     "remove Cinnamon's shortcuts on the Super key in Keyboard > Shortcuts, and free its "
     "overlay key with: gsettings set org.cinnamon.muffin overlay-key ''"},
    {{"mutter", "gnome", {}},
     "free GNOME's overlay key with: gsettings set org.gnome.mutter overlay-key ''"},
    {{"xfwm", "xfce", {}},
     "remove the shortcut on Super_L (or Super_R) under Application Shortcuts in "
     "xfce4-keyboard-settings"},
    {{"i3", {}, {}}, "remove the bindsym on Super_L (or Super_R) from the i3 config and reload it"},
}};

bool namedBy(std::string_view name, const Hint& hint) {
    for (std::string_view part : hint.names)
        if (!part.empty() && name.find(part) != std::string_view::npos)
            return part != "i3" || name == "i3"; // "i3" alone: not a part of another name
    return false;
}

bool winKeyIsTheCause(const Hotkeys& hotkeys) {
    for (std::size_t i = 0; i < hotkeys.table().size(); ++i)
        if (hotkeys.status(i).caveat == kWinKeyReason)
            return true;
    return false;
}

} // namespace

std::string mayNotWorkReason(const HotkeyEntry& entry, std::size_t index,
                             const DesktopGrabs& grabs) {
    if (index < grabs.combinationXInput2.size() && grabs.combinationXInput2[index])
        return std::string(kXInput2Reason);
    // A core grab on the Super key alone takes the key pressed with it, or replays it so that
    // only a grab below the window manager's window sees it: the one on the active window,
    // which does not help while the pointer rests on the bare desktop.
    if ((entry.modifiers & MOD_WIN) && grabs.winKeyAlone.core)
        return std::string(kWinKeyReason);
    return {};
}

std::string freeWinKeyHint(std::string_view windowManager) {
    const std::string name = lowered(windowManager);
    const std::string who = windowManager.empty() ? "the desktop" : std::string(windowManager);
    for (const Hint& hint : kHints)
        if (namedBy(name, hint))
            return "To free the Super key under " + who + ": " + std::string(hint.text) + ".";
    return "To free the Super key under " + who +
           ": remove its shortcut on the Super key alone in its keyboard settings.";
}

std::vector<std::size_t> noteDesktopGrabs(Hotkeys& hotkeys, const DesktopGrabs& grabs) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < hotkeys.table().size(); ++i) {
        const HotkeyStatus& status = hotkeys.status(i);
        std::string caveat =
            status.held ? mayNotWorkReason(hotkeys.table()[i], i, grabs) : std::string();
        if (caveat != status.caveat) {
            hotkeys.setCaveat(i, std::move(caveat));
            changed.push_back(i);
        }
    }
    return changed;
}

std::string winKeyHintLine(const Hotkeys& hotkeys, const DesktopGrabs& grabs) {
    return winKeyIsTheCause(hotkeys) ? freeWinKeyHint(grabs.windowManager) + '\n' : std::string();
}

std::string desktopGrabNotice(std::string_view programName, const Hotkeys& hotkeys,
                              const DesktopGrabs& grabs, const char* winName) {
    std::string lines;
    for (std::size_t i = 0; i < hotkeys.table().size(); ++i)
        if (!hotkeys.status(i).caveat.empty())
            lines += combinationLabel(hotkeys.table()[i], winName) + ": " +
                     hotkeys.status(i).caveat + '\n';
    if (lines.empty())
        return {};
    return std::string(programName) + "'s hotkeys may not work on this desktop:\n" + lines +
           winKeyHintLine(hotkeys, grabs);
}

} // namespace gd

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
    std::string_view winKey;               // how to free the Super key alone
    std::string_view combinations;         // how to free its own shortcuts; empty: unknown
};

// Checked in order: Cinnamon's window manager calls itself "Mutter (Muffin)". Cinnamon's menu
// takes Super_L through the menu applet, not through muffin's overlay key, which it leaves
// empty; its calendar, notifications and sound applets bind Super+C, Super+Shift+C and
// Super+Shift+S by default.
constexpr std::array<Hint, 4> kHints{{
    {{"muffin", "cinnamon", {}},
     "give the menu applet another keyboard shortcut in its settings, and remove Cinnamon's "
     "shortcuts on the Super key alone in Keyboard > Shortcuts",
     "change Cinnamon's shortcuts on them in Keyboard > Shortcuts, or in the settings of the "
     "applet that uses them (the calendar's is Super+C, notifications' Super+Shift+C, "
     "sound's Super+Shift+S)"},
    {{"mutter", "gnome", {}},
     "free GNOME's overlay key with: gsettings set org.gnome.mutter overlay-key ''",
     {}},
    {{"xfwm", "xfce", {}},
     "remove the shortcut on Super_L (or Super_R) under Application Shortcuts in "
     "xfce4-keyboard-settings",
     {}},
    {{"i3", {}, {}},
     "remove the bindsym on Super_L (or Super_R) from the i3 config and reload it",
     {}},
}};

bool namedBy(std::string_view name, const Hint& hint) {
    for (std::string_view part : hint.names)
        if (!part.empty() && name.find(part) != std::string_view::npos)
            return part != "i3" || name == "i3"; // "i3" alone: not a part of another name
    return false;
}

const Hint* hintFor(std::string_view windowManager) {
    const std::string name = lowered(windowManager);
    for (const Hint& hint : kHints)
        if (namedBy(name, hint))
            return &hint;
    return nullptr;
}

std::string underWho(std::string_view windowManager) {
    return windowManager.empty() ? std::string("the desktop") : std::string(windowManager);
}

bool anyMarkedBecause(const Hotkeys& hotkeys, std::string_view reason) {
    for (std::size_t i = 0; i < hotkeys.table().size(); ++i)
        if (hotkeys.status(i).caveat == reason)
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
    const Hint* hint = hintFor(windowManager);
    const std::string_view text =
        hint ? hint->winKey : "remove its shortcut on the Super key alone in its keyboard settings";
    return "To free the Super key under " + underWho(windowManager) + ": " + std::string(text) +
           ".";
}

std::string freeCombinationsHint(std::string_view windowManager) {
    const Hint* hint = hintFor(windowManager);
    if (!hint || hint->combinations.empty())
        return {};
    return "To free these combinations under " + underWho(windowManager) + ": " +
           std::string(hint->combinations) + ".";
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

std::string desktopHintLines(const Hotkeys& hotkeys, const DesktopGrabs& grabs) {
    std::string lines;
    if (anyMarkedBecause(hotkeys, kWinKeyReason))
        lines += freeWinKeyHint(grabs.windowManager) + '\n';
    if (anyMarkedBecause(hotkeys, kXInput2Reason)) {
        const std::string hint = freeCombinationsHint(grabs.windowManager);
        if (!hint.empty())
            lines += hint + '\n';
    }
    return lines;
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
           desktopHintLines(hotkeys, grabs);
}

} // namespace gd

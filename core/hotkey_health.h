#pragma once
// Which of a program's hotkeys this instance holds, and why not where it does not: a refused
// registration stays quiet at start-up, so users need a place to see it.
#include <span>
#include <string>

#include "desktop_grabs.h"
#include "hotkeys.h"

namespace gd {

// "Ctrl + 1" as written on this desktop (Win is Super on X11).
std::string combinationLabel(const HotkeyEntry& entry, const char* winName);

// One line per entry: "Super + C: ok", "Super + S: taken by another program" or
// "Super + G: may not work: <why>".
std::string hotkeyReport(const Hotkeys& hotkeys, const char* winName);

// " (not available: taken by another program)" for an entry not held, " (may not work: why)"
// for one held that other programs' grabs may keep from us, " (GNOME keyboard shortcut)" for one
// held another way than the platform's own, empty otherwise.
std::string hotkeyNote(const HotkeyStatus& status);

struct HotkeyCheck {
    std::string report; // as hotkeyReport, then how to free the Super key where it is the cause
    int exitStatus;     // 0 when every combination was held and none may fail, 1 otherwise
};

// --check-hotkeys: registers the whole table, weighs what other programs' grabs found on the
// desktop mean for it, reports, and releases everything again.
HotkeyCheck checkHotkeys(std::span<const HotkeyEntry> table, HotkeyIdSource& ids,
                         HotkeyRegistrar& registrar, const char* winName,
                         const DesktopGrabs& others = {});

// The same check where the X server is XWayland, whose grabs would say "ok" for keys that
// Wayland programs never hand over: the report says so first, and the check fails.
HotkeyCheck inWaylandSession(HotkeyCheck check);

} // namespace gd

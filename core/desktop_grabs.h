#pragma once
// Other programs' key grabs that a hotkey registration cannot see, and what they mean for the
// program's hotkeys. On X11 an XInput 2 grab and a core grab never refuse each other, so a
// combination held through one kind may also be held through the other by someone else; and a
// window manager that grabs the Super key by itself takes, or replays past the root window, the
// key pressed with it. The front end probes the desktop; here it is decided which hotkeys may
// not work, what the user is told and how to free the Super key on the desktop in use.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hotkeys.h"

namespace gd {

// The kinds of passive grab other clients hold on a key or a combination.
struct ForeignGrab {
    bool core = false;
    bool xinput2 = false;
    bool any() const { return core || xinput2; }
};

struct DesktopGrabs {
    ForeignGrab winKeyAlone;              // Super_L or Super_R pressed by itself
    std::vector<bool> combinationXInput2; // per table entry: another client's XInput 2 grab
    std::string windowManager;            // its name, empty where it gives none
};

// Why a hotkey that was granted may still not reach the program; empty when nothing found
// stands in its way.
std::string mayNotWorkReason(const HotkeyEntry& entry, std::size_t index,
                             const DesktopGrabs& grabs);

// One sentence: how to stop the named window manager (or its desktop) from taking the Super key
// alone. Unknown names get the general advice.
std::string freeWinKeyHint(std::string_view windowManager);

// Marks every granted hotkey that may not work with its reason (HotkeyStatus::caveat); gives
// the entries whose status changed.
std::vector<std::size_t> noteDesktopGrabs(Hotkeys& hotkeys, const DesktopGrabs& grabs);

// One sentence: how to free the combinations the named window manager (or its desktop) grabs
// through XInput 2 as shortcuts of its own; empty where that is not known.
std::string freeCombinationsHint(std::string_view windowManager);

// What the user is told once per run about the marked hotkeys, with the hints for what marked
// them; empty when no hotkey is marked.
std::string desktopGrabNotice(std::string_view programName, const Hotkeys& hotkeys,
                              const DesktopGrabs& grabs, const char* winName);

// The last lines of a hotkey report, each ending in a newline: how to free the Super key where
// it is grabbed alone, how to free the desktop's own shortcuts where they are known; empty
// otherwise.
std::string desktopHintLines(const Hotkeys& hotkeys, const DesktopGrabs& grabs);

} // namespace gd

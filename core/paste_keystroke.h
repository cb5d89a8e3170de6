#pragma once
// Which keystroke pastes into a window, decided by the kind of program it is (its window class:
// X11's WM_CLASS). Most programs paste the clipboard on Ctrl+V. Terminal emulators pass Ctrl+V to
// the program inside as the byte 0x16 (nano pages down, vim inserts the next key literally), so
// they get what pastes there: Ctrl+Shift+V, or Shift+Insert, which pastes the primary selection.
#include <string>
#include <string_view>

#include "virtual_keys.h"

namespace gd {

struct PasteKeystroke {
    VirtualKey key;
    ShiftState shift;
    bool extended;
    // The text has to be the primary selection as well as the clipboard.
    bool needsPrimary;
    bool operator==(const PasteKeystroke&) const = default;
};

inline constexpr VirtualKey VK_INSERT = 0x2D;

// The two halves of X11's WM_CLASS ("xterm", "XTerm"); either may name the program.
struct WindowClass {
    std::string instance;
    std::string className;
};

inline constexpr PasteKeystroke kCtrlV{VK_V, ssCtrl, false, false};
inline constexpr PasteKeystroke kCtrlShiftV{VK_V, ssCtrl | ssShift, false, false};
inline constexpr PasteKeystroke kShiftInsert{VK_INSERT, ssShift, true, true};

// Names compared without regard to case; an unknown or empty class pastes with Ctrl+V.
PasteKeystroke pasteKeystrokeFor(const WindowClass& window);

} // namespace gd

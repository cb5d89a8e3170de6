#include "paste_keystroke.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace gd {
namespace {

struct TerminalClass {
    std::string_view name; // as WM_CLASS gives it, in small letters
    PasteKeystroke paste;
};

// The terminal emulators known to paste differently. Those that paste the clipboard on
// Ctrl+Shift+V get it; xterm and rxvt-unicode paste only the primary selection from the keyboard
// (Shift+Insert), so that is what they get, with the text owned as the primary selection too.
constexpr std::array kTerminals{
    TerminalClass{"xterm", kShiftInsert},
    TerminalClass{"uxterm", kShiftInsert},
    TerminalClass{"urxvt", kShiftInsert},
    TerminalClass{"rxvt", kShiftInsert},
    TerminalClass{"rxvt-unicode", kShiftInsert},
    // VTE terminals
    TerminalClass{"gnome-terminal", kCtrlShiftV},
    TerminalClass{"gnome-terminal-server", kCtrlShiftV},
    TerminalClass{"xfce4-terminal", kCtrlShiftV},
    TerminalClass{"lxterminal", kCtrlShiftV},
    TerminalClass{"mate-terminal", kCtrlShiftV},
    TerminalClass{"tilix", kCtrlShiftV},
    TerminalClass{"terminator", kCtrlShiftV},
    TerminalClass{"guake", kCtrlShiftV},
    TerminalClass{"sakura", kCtrlShiftV},
    TerminalClass{"roxterm", kCtrlShiftV},
    TerminalClass{"kgx", kCtrlShiftV}, // GNOME Console
    // others
    TerminalClass{"konsole", kCtrlShiftV},
    TerminalClass{"qterminal", kCtrlShiftV},
    TerminalClass{"alacritty", kCtrlShiftV},
    TerminalClass{"kitty", kCtrlShiftV},
    TerminalClass{"st-256color", kCtrlShiftV},
    TerminalClass{"terminology", kCtrlShiftV},
    TerminalClass{"wezterm", kCtrlShiftV},
    TerminalClass{"org.wezfurlong.wezterm", kCtrlShiftV},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == y;
           });
}

} // namespace

PasteKeystroke pasteKeystrokeFor(const WindowClass& window) {
    for (const auto& terminal : kTerminals)
        if (sameIgnoringCase(window.className, terminal.name) ||
            sameIgnoringCase(window.instance, terminal.name))
            return terminal.paste;
    return kCtrlV;
}

} // namespace gd

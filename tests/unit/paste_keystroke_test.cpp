/*
 * Checks which keystroke pasteKeystrokeFor picks from a window's instance and class names. One
 * parameterised test runs over a list of programs: unknown or empty names get Ctrl + V, while
 * terminals get Shift + Insert or Ctrl + Shift + V.
 */
#include <gtest/gtest.h>

#include "paste_keystroke.h"

namespace gd::test {
namespace {

struct PasteCase {
    const char* instance;
    const char* className;
    PasteKeystroke expected;
    // GoogleTest finds this friend through the argument's type and prints the two names for a
    // failing case instead of raw bytes.
    friend void PrintTo(const PasteCase& c, std::ostream* os) {
        *os << '"' << c.instance << "\", \"" << c.className << '"';
    }
};

class PasteKeystrokeTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteKeystrokeTest, PastesWithWhatTheProgramPastesOn) {
    const auto& c = GetParam();
    // Names must match as a whole, so "xterminal" is no terminal. The class decides even when the
    // instance was renamed: "scratchpad" with class "XTerm" still pastes on Shift + Insert.
    EXPECT_EQ(pasteKeystrokeFor({c.instance, c.className}), c.expected);
}

// WM_CLASS as the programs set it.
INSTANTIATE_TEST_SUITE_P(
    Programs, PasteKeystrokeTest,
    ::testing::Values(
        PasteCase{"zenity", "Zenity", kCtrlV}, PasteCase{"Navigator", "firefox", kCtrlV},
        PasteCase{"libreoffice", "libreoffice-writer", kCtrlV}, PasteCase{"", "", kCtrlV},
        // a name that merely contains a terminal's
        PasteCase{"xterminal", "Xterminal", kCtrlV}, PasteCase{"xterm", "XTerm", kShiftInsert},
        PasteCase{"uxterm", "UXTerm", kShiftInsert}, PasteCase{"urxvt", "URxvt", kShiftInsert},
        PasteCase{"gnome-terminal-server", "Gnome-terminal", kCtrlShiftV},
        PasteCase{"xfce4-terminal", "Xfce4-terminal", kCtrlShiftV},
        PasteCase{"lxterminal", "Lxterminal", kCtrlShiftV},
        PasteCase{"tilix", "Tilix", kCtrlShiftV},
        PasteCase{"terminator", "Terminator", kCtrlShiftV},
        PasteCase{"mate-terminal", "Mate-terminal", kCtrlShiftV},
        PasteCase{"konsole", "konsole", kCtrlShiftV},
        PasteCase{"Alacritty", "Alacritty", kCtrlShiftV}, PasteCase{"kitty", "kitty", kCtrlShiftV},
        // a renamed instance still has its program's class
        PasteCase{"scratchpad", "XTerm", kShiftInsert},
        PasteCase{"dropdown", "kitty", kCtrlShiftV}));

} // namespace
} // namespace gd::test

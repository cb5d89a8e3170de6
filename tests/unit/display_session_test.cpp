/*
 * Checks how a session is recognised as Wayland from two environment strings, and what the notice
 * for such a session tells the user. The decision is tested as a table of parameters, one test per
 * row. The notice is built once for each clipboard situation and searched for the sentences it
 * must contain.
 */
#include <gtest/gtest.h>

#include "display_session.h"

namespace gd {
namespace {

struct SessionCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // The compositor's name, then the login type; an empty string stands for nothing set. A
    // compositor's name wins over an "x11" login type.
    SessionEnvironment environment;
    bool wayland;
};

class DisplaySessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(DisplaySessionTest, DecidesFromTheEnvironment) {
    EXPECT_EQ(isWaylandSession(GetParam().environment), GetParam().wayland);
}

// XWayland sets DISPLAY too: a named compositor or a Wayland login decides.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplaySessionTest,
    ::testing::Values(SessionCase{"nothing_set", {"", ""}, false},
                      SessionCase{"x11_login", {"", "x11"}, false},
                      SessionCase{"tty_login", {"", "tty"}, false},
                      SessionCase{"compositor_named", {"wayland-0", ""}, true},
                      SessionCase{"wayland_login", {"", "wayland"}, true},
                      SessionCase{"both", {"wayland-1", "wayland"}, true},
                      SessionCase{"nested_compositor_in_x11_login", {"wayland-0", "x11"}, true},
                      SessionCase{"type_is_case_sensitive", {"", "Wayland"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandNotice, SaysWhyWhatDoesNotWorkAndWhatToDo) {
    // On XWayland the clipboard is ours without the focus; on a compositor that gives it only
    // to the window in front, hotkeys cannot leave text there.
    const struct {
        // Selects the sentence about hotkeys; the other expected parts are the same in both cases.
        bool clipboardWithoutFocus;
        const char* hotkeys;
    } cases[] = {
        {true, "- A hotkey or \"harfpad --press N\" puts its text on the clipboard too: press "
               "Ctrl+V after it."},
        {false, "- Hotkeys and \"harfpad --press N\" cannot reach the clipboard here"},
    };
    for (const auto& c : cases) {
        const std::string notice =
            waylandSessionNotice("harfpad", "no virtual keyboard", c.clipboardWithoutFocus);
        // Each part is looked for on its own, so the order and the text between them may change
        // without failing the test. The program name and the reason passed in must both turn up in
        // the first sentence.
        for (const char* part :
             {"This is a Wayland session, and harfpad cannot type into other programs here (no "
              "virtual keyboard).",
              "Clicking a key puts its text on the clipboard: click into your text and press "
              "Ctrl+V to paste it.",
              c.hotkeys, "Its hotkeys reach only X11 (XWayland) windows.",
              "log in to an X11 session", "GNOME with its remote desktop portal",
              "such as sway or labwc", "(harfpad --print-bindings sway, or labwc)."})
            EXPECT_NE(notice.find(part), std::string::npos) << part;
    }
}

} // namespace
} // namespace gd

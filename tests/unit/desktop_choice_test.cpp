// Which desktop the probe picks from what the session shows.
#include <gtest/gtest.h>

#include "desktop_choice.h"

namespace {

using gd::desktop::chooseDesktop;
using gd::desktop::DesktopKind;
using gd::desktop::SessionLook;

struct Case {
    const char* what;
    SessionLook look;
    DesktopKind kind;
};

// x11Display, waylandAnswers, virtualKeyboard, dataControl, kwin
const Case kCases[] = {
    {"plain X11", {true, false, false, false, false}, DesktopKind::X11},
    {"sway with XWayland", {true, true, true, true, false}, DesktopKind::Wlroots},
    {"labwc without XWayland", {false, true, true, true, false}, DesktopKind::Wlroots},
    // Its fake input is hidden from programs not listed for it; its data-control is not.
    {"KWin, not listed for fake input", {true, true, false, true, true}, DesktopKind::KWin},
    {"KWin, listed", {false, true, false, true, true}, DesktopKind::KWin},
    {"mutter with XWayland", {true, true, false, false, false}, DesktopKind::Gnome},
    {"mutter without XWayland", {false, true, false, false, false}, DesktopKind::Gnome},
    // Nothing to type with, whatever else it shows: only XWayland and the remote desktop are left.
    {"a KWin that offers neither", {true, true, false, false, true}, DesktopKind::Gnome},
    {"a compositor with a keyboard but no clipboard",
     {true, true, true, false, false},
     DesktopKind::Wlroots},
    {"WAYLAND_DISPLAY names a compositor that does not answer",
     {true, false, false, false, false},
     DesktopKind::X11},
    {"no display at all", {false, false, false, false, false}, DesktopKind::Offscreen},
};

TEST(DesktopChoice, EachSessionGetsTheDesktopThatCanDeliverThere) {
    for (const Case& c : kCases) {
        EXPECT_EQ(chooseDesktop(c.look), c.kind) << c.what;
        EXPECT_FALSE(gd::desktop::reasonFor(c.kind).empty()) << c.what;
    }
}

} // namespace

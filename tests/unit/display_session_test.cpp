#include <gtest/gtest.h>

#include "display_session.h"

namespace gd {
namespace {

struct SessionCase {
    const char* name;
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

TEST(WaylandNotice, SaysWhatDoesNotWorkAndWhatToDo) {
    const std::string notice = waylandSessionNotice("harfpad");
    EXPECT_NE(notice.find("This is a Wayland session. harfpad works in X11 sessions only"),
              std::string::npos);
    EXPECT_NE(notice.find("its hotkeys do nothing"), std::string::npos);
    EXPECT_NE(notice.find("does not type into other programs"), std::string::npos);
    EXPECT_NE(notice.find("To type with harfpad, log out and choose an X11 session"),
              std::string::npos);
}

} // namespace
} // namespace gd

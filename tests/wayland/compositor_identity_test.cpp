// Which compositor runs, from what it alone shows, and which command rebuilds KDE's cache.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "compositor_identity.h"

namespace gd::wayland {
namespace {

TEST(CompositorIdentityTest, NamesACompositorOnlyFromWhatIsItsOwn) {
    // What each offers a program that no .desktop entry lists (KWin then hides fake input and
    // its window list), beside what they share.
    const std::vector<std::string> kwinUnlisted{"wl_seat", "org_kde_kwin_server_decoration_manager",
                                                "org_kde_kwin_blur_manager",
                                                "zwlr_data_control_manager_v1"};
    // Either of the last two marks KWin; neither appears in the lists of the other compositors
    // below.
    const std::vector<std::string> kwinListed{"wl_seat", "org_kde_kwin_fake_input",
                                              "org_kde_plasma_window_management"};
    // An org_kde_kwin_ prefix proves nothing by itself: labwc and sway offer the decoration
    // manager too, and sway also the idle interface. In the unlisted KWin's list, only the blur
    // manager sets it apart from these.
    const std::vector<std::string> labwc{
        "wl_seat", "org_kde_kwin_server_decoration_manager", "zwp_virtual_keyboard_manager_v1",
        "zwlr_data_control_manager_v1", "zwlr_foreign_toplevel_manager_v1"};
    const std::vector<std::string> sway17{"wl_seat", "org_kde_kwin_idle",
                                          "org_kde_kwin_server_decoration_manager",
                                          "zwp_virtual_keyboard_manager_v1"};
    // Nothing here points to KWin or wlroots, so cases that use this list are decided by the
    // desktop name alone, or end as Unknown.
    const std::vector<std::string> mutter{"wl_seat", "gtk_shell1"};
    struct Case {
        const char* what;
        // Refers to one of the lists above, which therefore have to outlive the table.
        const std::vector<std::string>& interfaces;
        const char* swaySocket;
        // A colon-separated list, as in XDG_CURRENT_DESKTOP. An entry has to match as a whole but
        // in any case: "LabWC" gives Labwc, while "notlabwc" doesn't.
        const char* currentDesktop;
        Compositor expected;
    };
    // With wlroots interfaces but no known name or socket, the answer is OtherWlroots, not a
    // guess: labwc's own list with an empty desktop name ends there.
    const Case cases[]{
        {"KWin, program unlisted", kwinUnlisted, "", "", Compositor::KWin},
        {"KWin, program listed", kwinListed, "", "", Compositor::KWin},
        {"KWin hiding all, Plasma's session", mutter, "", "KDE", Compositor::KWin},
        {"labwc's session", labwc, "", "labwc:wlroots", Compositor::Labwc},
        {"labwc, case of the name", labwc, "", "LabWC", Compositor::Labwc},
        {"labwc without its desktop name", labwc, "", "", Compositor::OtherWlroots},
        {"sway by its socket", sway17, "/run/user/1000/sway-ipc.sock", "", Compositor::Sway},
        {"sway by its desktop name", sway17, "", "sway", Compositor::Sway},
        {"sway without its socket", sway17, "", "", Compositor::OtherWlroots},
        {"another wlroots compositor", labwc, "", "river", Compositor::OtherWlroots},
        {"wlroots by its desktop name", mutter, "", "Hyprland:wlroots", Compositor::OtherWlroots},
        {"mutter", mutter, "", "GNOME", Compositor::Unknown},
        {"nothing", mutter, "", "", Compositor::Unknown},
        {"a name inside another", labwc, "", "notlabwc", Compositor::OtherWlroots},
    };
    for (const Case& c : cases)
        EXPECT_EQ(identifyCompositor({c.interfaces, c.swaySocket, c.currentDesktop}), c.expected)
            << c.what;
}

// OtherWlroots and Unknown don't pin down one program, so both get the same generic subject.
TEST(CompositorIdentityTest, MessagesNameTheCompositorOrNone) {
    EXPECT_EQ(messageSubject(Compositor::KWin), "KWin");
    EXPECT_EQ(messageSubject(Compositor::Labwc), "labwc");
    EXPECT_EQ(messageSubject(Compositor::Sway), "sway");
    EXPECT_EQ(messageSubject(Compositor::OtherWlroots), "the compositor");
    EXPECT_EQ(messageSubject(Compositor::Unknown), "the compositor");
}

// A session version of 5 or 6 decides the command even against what is installed: "6" with only
// kbuildsycoca5 present still gives kbuildsycoca6. An empty or unfamiliar version such as "7"
// leaves the choice to the installed programs, with kbuildsycoca6 preferred when both exist and
// also returned when neither does.
TEST(CompositorIdentityTest, TheServiceCacheCommandOfThePlasmaThatRuns) {
    struct Case {
        const char* sessionVersion;
        std::set<std::string> installed;
        const char* expected;
    };
    const Case cases[]{
        {"5", {"kbuildsycoca5", "kbuildsycoca6"}, "kbuildsycoca5"},
        {"6", {"kbuildsycoca5"}, "kbuildsycoca6"},
        {"", {"kbuildsycoca5"}, "kbuildsycoca5"},
        {"", {"kbuildsycoca6"}, "kbuildsycoca6"},
        {"", {"kbuildsycoca5", "kbuildsycoca6"}, "kbuildsycoca6"},
        {"", {}, "kbuildsycoca6"},
        {"7", {"kbuildsycoca5"}, "kbuildsycoca5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceCacheCommand(c.sessionVersion,
                                      [&](std::string_view program) {
                                          // The set's default comparator takes only std::string
                                          // keys, so the view is copied into one for the lookup.
                                          return c.installed.contains(std::string(program));
                                      }),
                  c.expected)
            << "KDE_SESSION_VERSION=" << c.sessionVersion << " with " << c.installed.size();
}

} // namespace
} // namespace gd::wayland

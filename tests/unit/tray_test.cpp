#include <gtest/gtest.h>

#include "tray.h"
#include "tray_menu.h"

namespace gd::test {
namespace {

class FakeWindow : public TrayWindow {
  public:
    void showAndRaise() override { calls += "show "; }
    void hide() override { calls += "hide "; }
    std::string calls;
};

TEST(TrayMessage, OnlyButtonPressesAct) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {WM_LBUTTONDOWN, "show "}, {WM_RBUTTONDOWN, "hide "}, {WM_MOUSEMOVE, ""},
        {WM_LBUTTONUP, ""},        {WM_LBUTTONDBLCLK, ""},    {WM_RBUTTONUP, ""},
        {WM_RBUTTONDBLCLK, ""},    {WM_MBUTTONDOWN, ""},      {0x00010201, ""},
        {0xFFFF0204, ""},
    };
    for (const auto& [lParam, expected] : cases) {
        FakeWindow window;
        TrayMessage(lParam, window);
        EXPECT_EQ(window.calls, expected) << std::hex << lParam;
    }
}

TEST(TrayRecord, ValuesAndTip) {
    EXPECT_EQ(TrayRecordValues::cbSize, 88u);
    EXPECT_EQ(TrayRecordValues::uFlags, 7u);
    EXPECT_EQ(TrayRecordValues::uCallbackMessage, 0x0401u);
    EXPECT_EQ(trayTip("Glyphdeck International Version"), "Glyphdeck International Version");
    EXPECT_EQ(trayTip(std::string(100, 'x')).size(), 63u);
}

// On a host that keeps the right click, the menu is the only way to hide the window from the
// tray; on a host that hands it over, a menu would open on that same click.
TEST(TrayMenu, OnlyWhereTheRightClickDoesNotReachTheProgram) {
    struct Case {
        TrayHost host;
        bool deliversRightClick;
        std::string menu; // item texts, each followed by what choosing it does
    };
    const Case cases[] = {
        {TrayHost::Embedding, true, ""},
        {TrayHost::StatusNotifier, false, "Show:show Hide:hide "},
    };
    for (const auto& [host, delivers, expected] : cases) {
        EXPECT_EQ(trayHostDeliversRightClick(host), delivers) << int(host);
        std::string menu;
        for (const auto& item : trayMenu(host)) {
            FakeWindow window;
            TrayMenuChoice(item.command, window);
            menu += std::string(item.text) + ":" + window.calls;
        }
        EXPECT_EQ(menu, expected) << int(host);
    }
}

} // namespace
} // namespace gd::test

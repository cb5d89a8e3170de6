#include <gtest/gtest.h>

#include "tray.h"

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

} // namespace
} // namespace gd::test

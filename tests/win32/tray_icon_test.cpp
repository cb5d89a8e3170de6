// The tray record as the shell gets it: the first form, the callback message, the tip.
#include "tray_icon.h"

#include <gtest/gtest.h>

#include <string>

namespace gd::win32 {
namespace {

// Builds a TrayIcon on a plain window that is never shown and reads back the record it filled in.
// Each test makes its own window here and destroys it at the end.
HWND makeWindow() {
    return CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

TEST(TrayRecord, IsTheFirstFormWithTheCallbackMessageAndTheTitleAsTip) {
    const HWND window = makeWindow();
    const HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    TrayIcon tray(window, icon, "GLYPHDECK");
    const NOTIFYICONDATAA& record = tray.record();
    EXPECT_EQ(record.cbSize, NOTIFYICONDATAA_V1_SIZE);
    EXPECT_EQ(record.hWnd, window);
    EXPECT_EQ(record.uID, 0u);
    // 7 is NIF_MESSAGE (1), NIF_ICON (2) and NIF_TIP (4) together.
    EXPECT_EQ(record.uFlags, 7u);
    // WM_USER (0x0400) plus 1.
    EXPECT_EQ(record.uCallbackMessage, 0x0401u);
    EXPECT_EQ(record.hIcon, icon);
    EXPECT_STREQ(record.szTip, "GLYPHDECK");
    tray.remove();
    EXPECT_FALSE(tray.added());
    DestroyWindow(window);
}

TEST(TrayRecord, ATitleLongerThanTheTipIsCut) {
    const HWND window = makeWindow();
    const std::string title(80, 'g');
    TrayIcon tray(window, nullptr, title);
    // The first form's tip has room for 64 characters including the terminating null, so 63 of the
    // 80 letters remain.
    EXPECT_EQ(std::string(tray.record().szTip), title.substr(0, 63));
    DestroyWindow(window);
}

} // namespace
} // namespace gd::win32

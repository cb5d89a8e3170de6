/*
 * Keeps one icon in the notification area, using a single record for adding, adding again and
 * deleting, so the shell recognises it by the same window and uID. KeypadTray holds the optional
 * TrayIcon: adding constructs it, removing destroys it, and the destructor deletes the icon if it
 * was added.
 */
#include "tray_icon.h"

#include <cstddef>
#include <cstring>

namespace gd::win32 {

// The first form of the record: the shell takes cbSize as the form, and this size is the one
// every shell version accepts.
#if defined(__i386__) || defined(_M_IX86)
static_assert(NOTIFYICONDATAA_V1_SIZE == TrayRecordValues::cbSize);
static_assert(offsetof(NOTIFYICONDATAA, cbSize) == 0);
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == 4);
static_assert(offsetof(NOTIFYICONDATAA, uID) == 8);
static_assert(offsetof(NOTIFYICONDATAA, uFlags) == 12);
static_assert(offsetof(NOTIFYICONDATAA, uCallbackMessage) == 16);
static_assert(offsetof(NOTIFYICONDATAA, hIcon) == 20);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24);
#else
// Handles are 8 bytes here, so padding follows cbSize and uCallbackMessage: the tip starts at 40,
// and 40 + 64 gives 104.
static_assert(NOTIFYICONDATAA_V1_SIZE == 104);
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == 8);
static_assert(offsetof(NOTIFYICONDATAA, hIcon) == 32);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 40);
#endif
// In the first form the tip holds 64 bytes, NUL included.
static_assert(NOTIFYICONDATAA_V1_SIZE ==
              offsetof(NOTIFYICONDATAA, szTip) + TrayRecordValues::tipCapacity);
static_assert(TrayRecordValues::uFlags == (NIF_MESSAGE | NIF_ICON | NIF_TIP));

TrayIcon::TrayIcon(HWND window, HICON icon, const std::string& tip) {
    record_.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record_.hWnd = window;
    record_.uID = TrayRecordValues::uID;
    record_.uFlags = TrayRecordValues::uFlags;
    record_.uCallbackMessage = TrayRecordValues::uCallbackMessage;
    record_.hIcon = icon;
    const std::string text = trayTip(tip);
    // The copy includes the NUL, so the text may have at most 63 bytes to fit the first form.
    std::memcpy(record_.szTip, text.c_str(), text.size() + 1);
    added_ = Shell_NotifyIconA(NIM_ADD, &record_) != FALSE;
}

TrayIcon::~TrayIcon() {
    remove();
}

void TrayIcon::remove() {
    if (!added_)
        return;
    Shell_NotifyIconA(NIM_DELETE, &record_);
    added_ = false;
}

void TrayIcon::addAgain() {
    added_ = Shell_NotifyIconA(NIM_ADD, &record_) != FALSE;
}

bool KeypadTray::add() {
    // An icon from an earlier call is destroyed first, so its delete reaches the shell before the
    // new add.
    tray_.emplace(window_, icon_, tip_);
    return tray_->added();
}

void KeypadTray::remove() {
    tray_.reset();
}

void KeypadTray::addAgain() {
    if (tray_)
        tray_->addAgain();
}

UINT taskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

} // namespace gd::win32

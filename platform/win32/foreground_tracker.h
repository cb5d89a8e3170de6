#pragma once
// Remembers the application window that was in front before the keypad, so that a click on a key
// can go back to it directly. Follows EVENT_SYSTEM_FOREGROUND; windows of this program, tool
// windows and the task bar (where the tray icon is clicked) are not remembered.
#include <functional>

#include "win32_api.h"

namespace gd::win32 {

class ForegroundTracker {
  public:
    // onChange runs on the GUI thread after every change of the foreground window.
    explicit ForegroundTracker(std::function<void(HWND)> onChange);
    ~ForegroundTracker();
    ForegroundTracker(const ForegroundTracker&) = delete;
    ForegroundTracker& operator=(const ForegroundTracker&) = delete;

    // The last foreground window of another program that still exists, or null.
    HWND previous() const;
    // The keypad became active, taking over from this window (WM_ACTIVATE's lParam). Systems
    // that send no foreground events (Wine) still tell this.
    void activatedFrom(HWND window) { noteForeground(window); }

  private:
    static void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD thread, DWORD time);
    void noteForeground(HWND window);

    std::function<void(HWND)> onChange_;
    HWINEVENTHOOK hook_ = nullptr;
    HWND previous_ = nullptr;
};

// A window the user works in: visible, top-level, not a tool window, not the task bar.
bool isApplicationWindow(HWND window);

} // namespace gd::win32

/*
 * Keeps in previous_ the last foreground window that belongs to another process and passes
 * isApplicationWindow. The constructor's look at the current window, the event hook and
 * activatedFrom() all feed noteForeground(). The hook callback is static and finds the object
 * through gTracker, which is set before hooking and cleared after unhooking.
 */
#include "foreground_tracker.h"

namespace gd::win32 {
namespace {

// Out-of-context hooks call back on the thread that set them, one tracker per program.
ForegroundTracker* gTracker = nullptr;

bool isTaskBar(HWND window) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, "Shell_TrayWnd") == 0 || lstrcmpA(name, "NotifyIconOverflowWindow") == 0;
}

} // namespace

bool isApplicationWindow(HWND window) {
    if (!window || !IsWindow(window) || !IsWindowVisible(window))
        return false;
    if (GetAncestor(window, GA_ROOT) != window)
        return false;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
        return false;
    return window != GetShellWindow() && !isTaskBar(window);
}

ForegroundTracker::ForegroundTracker(std::function<void(HWND)> onChange)
    : onChange_(std::move(onChange)) {
    gTracker = this;
    hook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, &onEvent, 0,
                            0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    noteForeground(GetForegroundWindow());
}

ForegroundTracker::~ForegroundTracker() {
    if (hook_)
        UnhookWinEvent(hook_);
    gTracker = nullptr;
}

void CALLBACK ForegroundTracker::onEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG,
                                         DWORD, DWORD) {
    if (gTracker && object == OBJID_WINDOW) {
        // Noted first, so that onChange_ already sees the new window in previous().
        gTracker->noteForeground(window);
        gTracker->onChange_(window);
    }
}

void ForegroundTracker::noteForeground(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A rejected window leaves previous_ alone: after editor, task bar, keypad it is still the
    // editor.
    if (process != GetCurrentProcessId() && isApplicationWindow(window))
        previous_ = window;
}

HWND ForegroundTracker::previous() const {
    // The window may have closed since it was noted.
    return previous_ && IsWindow(previous_) ? previous_ : nullptr;
}

} // namespace gd::win32

#include "running_keypad.h"

namespace gd::win32 {
namespace {

// A keypad busy in a modal loop (a message box) still answers; a hung one is given up on.
constexpr UINT kAnswerTimeoutMs = 5000;

} // namespace

UINT showKeypadMessage() {
    static const UINT message = RegisterWindowMessageW(L"Glyphdeck.ShowKeypad");
    return message;
}

bool showRunningKeypad(const wchar_t* windowClass) {
    for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
        // This launch was started by the user and may bring a window to the front; the keypad's
        // process may not unless it is handed that right.
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        AllowSetForegroundWindow(process);
        DWORD_PTR reply = 0;
        if (SendMessageTimeoutW(window, showKeypadMessage(), 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                kAnswerTimeoutMs, &reply) &&
            static_cast<LRESULT>(reply) == kKeypadShownReply)
            return true;
    }
    return false;
}

} // namespace gd::win32

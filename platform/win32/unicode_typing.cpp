/*
 * Builds the key events for the whole text first and succeeds only if SendInput accepts every one.
 */
#include "unicode_typing.h"

#include <vector>

namespace gd::win32 {

bool typeUnicode(const std::u16string& text) {
    std::vector<INPUT> events;
    events.reserve(text.size() * 2);
    for (const char16_t unit : text)
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT event{};
            event.type = INPUT_KEYBOARD;
            // The unit travels in wScan while wVk stays 0; "ab" gives four events: a down, a up, b
            // down, b up.
            event.ki.wScan = unit;
            event.ki.dwFlags = KEYEVENTF_UNICODE | up;
            events.push_back(event);
        }
    if (events.empty())
        return true;
    const UINT sent =
        SendInput(static_cast<UINT>(events.size()), events.data(), static_cast<int>(sizeof(INPUT)));
    return sent == events.size();
}

} // namespace gd::win32

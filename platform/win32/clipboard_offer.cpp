#include "clipboard_offer.h"

#include <cstring>

#include "transient_clipboard.h"

namespace gd::win32 {
namespace {

// Another program may have the clipboard open for a moment: a monitor looking at the formats, or
// a paste asking us for the previous text, which waits for us as we wait for it unless its
// request is served meanwhile.
constexpr ULONGLONG kOpenTimeoutMs = 100;
constexpr DWORD kOpenRetryMs = 5;

bool openClipboard(HWND owner) {
    const ULONGLONG deadline = GetTickCount64() + kOpenTimeoutMs;
    while (!OpenClipboard(owner)) {
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kOpenRetryMs, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // serves them
    }
    return true;
}

} // namespace

bool ClipboardOffer::offer(std::u16string text) {
    if (!openClipboard(owner_))
        return false;
    EmptyClipboard(); // our previous promise, if unkept, goes with it (WM_DESTROYCLIPBOARD)
    text_ = std::move(text);
    SetClipboardData(CF_UNICODETEXT, nullptr);
    promised_ = true;
    markClipboardTransient();
    CloseClipboard();
    return true;
}

void ClipboardOffer::keepPromise() {
    promised_ = false;
    const std::size_t bytes = (text_.size() + 1) * sizeof(char16_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return;
    std::memcpy(GlobalLock(memory), text_.c_str(), bytes);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory))
        GlobalFree(memory); // the clipboard owns it only once it took it
}

bool ClipboardOffer::handle(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_RENDERFORMAT:
        // Somebody's GetClipboardData is waiting for it; the clipboard is open on their side.
        if (wParam == CF_UNICODETEXT && promised_)
            keepPromise();
        return true;

    case WM_RENDERALLFORMATS:
        // The owner window is going: keep the promise now, while the content is still ours.
        if (promised_ && OpenClipboard(owner_)) {
            if (GetClipboardOwner() == owner_)
                keepPromise();
            CloseClipboard();
        }
        promised_ = false;
        return true;

    case WM_DESTROYCLIPBOARD:
        // Emptied, by the next offer or by another program: nothing of ours is left to fetch.
        promised_ = false;
        return true;
    }
    return false;
}

bool ClipboardOffer::fetched() const {
    return !promised_ && GetOpenClipboardWindow() == nullptr;
}

} // namespace gd::win32

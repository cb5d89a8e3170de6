#include "system_delivery_ports.h"

#include <algorithm>
#include <cwchar>

#include "unicode_typing.h"
#include "utf.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

// While the delivery waits for something without an event of its own (the user letting go of a
// modifier), it looks again this often.
constexpr std::int64_t kPollMs = 10;

bool held(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

WindowHandle toHandle(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

} // namespace

SystemDeliveryPorts::SystemDeliveryPorts(HWND keypad, HWND stagingEdit,
                                         const ForegroundTracker& foreground, Trace& trace)
    : keypad_(keypad), stagingEdit_(stagingEdit), foreground_(foreground), trace_(trace),
      clipboard_(keypad) {}

void SystemDeliveryPorts::setStagingText(const std::u16string& text) {
    SetWindowTextW(stagingEdit_, wide(text));
}

void SystemDeliveryPorts::selectAllStaging() {
    SendMessageA(stagingEdit_, EM_SETSEL, 0, -1);
}

std::u16string SystemDeliveryPorts::stagingSelection() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(stagingEdit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLengthW(stagingEdit_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(stagingEdit_, text.data(), length + 1)));
    end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
    start = std::min(start, end);
    return fromWide(text.data() + start, end - start);
}

void SystemDeliveryPorts::copyStaging() {
    // Not the edit's own WM_COPY: that puts the text itself on the clipboard, so nobody would
    // tell us when the target has pasted it, and with nothing selected it leaves the old
    // content there. The selection is offered instead, an empty one as an empty text.
    if (!clipboard_.offer(stagingSelection()))
        trace_.event("clipboard kept open by another program");
}

void SystemDeliveryPorts::copy(const std::u16string& text) {
    setStagingText(text);
    selectAllStaging();
    copyStaging();
}

bool SystemDeliveryPorts::typeText(const std::u16string& text) {
    return typeUnicode(text);
}

bool SystemDeliveryPorts::handleClipboardMessage(UINT message, WPARAM wParam) {
    if (message == WM_RENDERFORMAT && trace_.enabled()) {
        // The requester has the clipboard open while it waits for the text.
        wchar_t title[128] = {};
        GetWindowTextW(GetAncestor(GetOpenClipboardWindow(), GA_ROOT), title, 128);
        trace_.event("clipboard fetched by " + toUtf8(fromWide(title, std::wcslen(title))));
    }
    if (!clipboard_.handle(message, wParam))
        return false;
    // A waiting delivery goes on once the requester has closed the clipboard again: not from
    // inside its request.
    wakeAt(nowMs());
    return true;
}

bool SystemDeliveryPorts::hotkeyModifiersHeld() {
    return held(VK_SHIFT) || held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN);
}

WindowHandle SystemDeliveryPorts::previousWindow() const {
    return toHandle(foreground_.previous());
}

WindowHandle SystemDeliveryPorts::activeWindow() const {
    return toHandle(GetForegroundWindow());
}

void SystemDeliveryPorts::activateWindow(WindowHandle window) {
    const HWND target = toHwnd(window);
    if (IsIconic(target))
        ShowWindow(target, SW_RESTORE);
    SetForegroundWindow(target);
}

bool SystemDeliveryPorts::clipboardFetched() const {
    return clipboard_.fetched();
}

std::int64_t SystemDeliveryPorts::nowMs() const {
    return static_cast<std::int64_t>(GetTickCount64());
}

void SystemDeliveryPorts::wakeAt(std::int64_t deadlineMs) {
    const std::int64_t wait =
        std::clamp<std::int64_t>(deadlineMs - nowMs(), USER_TIMER_MINIMUM, kPollMs);
    SetTimer(keypad_, kTimerId, static_cast<UINT>(wait), nullptr);
}

void SystemDeliveryPorts::trace(std::string_view step) {
    trace_.event(step);
}

} // namespace gd::win32

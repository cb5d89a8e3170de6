#include "system_delivery_ports.h"

#include <algorithm>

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
    : keypad_(keypad), stagingEdit_(stagingEdit), foreground_(foreground), trace_(trace) {}

void SystemDeliveryPorts::setStagingText(const std::u16string& text) {
    SetWindowTextW(stagingEdit_, wide(text));
}

void SystemDeliveryPorts::selectAllStaging() {
    SendMessageA(stagingEdit_, EM_SETSEL, 0, -1);
}

void SystemDeliveryPorts::copyStaging() {
    SendMessageA(stagingEdit_, WM_COPY, 0, 0);
}

bool SystemDeliveryPorts::hotkeyModifiersHeld() const {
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
    // The copy is a plain WM_COPY: the clipboard holds the text itself, nobody has to be served.
    return true;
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

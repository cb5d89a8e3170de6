/*
 * Runs the core's check with real atoms and a hidden message-only window.
 */
#include "hotkey_check.h"

#include "console_output.h"
#include "desktop_names.h"
#include "hotkey_health.h"
#include "hotkey_services.h"

namespace gd::win32 {

int checkHotkeys(std::span<const HotkeyEntry> table) {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    GlobalAtomIdSource atoms;
    WindowHotkeyRegistrar registrar(window);
    // The qualifier is needed: the function defined here hides the core's one of the same name.
    const HotkeyCheck check =
        gd::checkHotkeys(table, atoms, registrar, winKeyName(Desktop::Windows));
    // The registrar uses this window, so it goes after the check.
    DestroyWindow(window);
    writeToUser(check.report);
    return check.exitStatus;
}

} // namespace gd::win32

/*
 * Passes atom and hotkey requests on to the system, and turns a refusal into a status with its
 * reason.
 */
#include "hotkey_services.h"

#include "system_error.h"

namespace gd::win32 {

std::uint16_t GlobalAtomIdSource::addAtom(const std::string& name) {
    // The system counts uses of a name, so each successful add needs its own delete.
    return GlobalAddAtomA(name.c_str());
}

void GlobalAtomIdSource::deleteAtom(std::uint16_t atom) {
    ::GlobalDeleteAtom(atom);
}

HotkeyStatus WindowHotkeyRegistrar::registerHotkey(HotkeyId id, HotkeyModifiers modifiers,
                                                   VirtualKey key) {
    if (::RegisterHotKey(window_, static_cast<int>(id), modifiers, key))
        return {true, {}};
    // Read at once, before another call can overwrite it.
    const DWORD error = GetLastError();
    if (error == ERROR_HOTKEY_ALREADY_REGISTERED)
        return {false, "taken by another program"};
    return {false, systemErrorText(error)};
}

void WindowHotkeyRegistrar::unregisterHotkey(HotkeyId id) {
    ::UnregisterHotKey(window_, static_cast<int>(id));
}

} // namespace gd::win32

#pragma once
// The core's hotkey interfaces over the system: global atoms name the hotkeys, and the keypad
// window holds them. A hotkey registered to the window (never to the thread) still arrives while a
// message box or the open dialog runs its own modal loop.
#include "win32_api.h"

namespace gd::win32 {

class GlobalAtomIdSource final : public HotkeyIdSource {
  public:
    std::uint16_t addAtom(const std::string& name) override;
    void deleteAtom(std::uint16_t atom) override;
};

class WindowHotkeyRegistrar final : public HotkeyRegistrar {
  public:
    explicit WindowHotkeyRegistrar(HWND window) : window_(window) {}
    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId id) override;

  private:
    HWND window_;
};

} // namespace gd::win32

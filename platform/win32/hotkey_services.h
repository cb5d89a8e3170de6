#pragma once
// The core's hotkey interfaces over the system: global atoms name the hotkeys, and the keypad
// window holds them. A hotkey registered to the window (never to the thread) still arrives while a
// message box or the open dialog runs its own modal loop.
#include "win32_api.h"

namespace gd::win32 {

class GlobalAtomIdSource final : public HotkeyIdSource {
  public:
    std::uint16_t GlobalAddAtom(const std::string& name) override;
    void GlobalDeleteAtom(std::uint16_t atom) override;
};

class WindowHotkeyRegistrar final : public HotkeyRegistrar {
  public:
    explicit WindowHotkeyRegistrar(HWND window) : window_(window) {}
    HotkeyStatus RegisterHotKey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void UnregisterHotKey(HotkeyId id) override;

  private:
    HWND window_;
};

} // namespace gd::win32

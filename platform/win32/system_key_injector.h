#pragma once
// Keystrokes into the system's input stream: keybd_event, scan codes from MapVirtualKeyA.
#include "win32_api.h"

namespace gd::win32 {

class SystemKeyInjector final : public KeyInjector {
  public:
    std::uint32_t scanCodeOf(VirtualKey code) override;
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
};

} // namespace gd::win32

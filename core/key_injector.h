#pragma once
// What keystroke synthesis needs of the platform: one inserted keyboard event per call, in call
// order, and the layout's scan code for a virtual key (keybd_event and MapVirtualKeyA on Windows,
// XTest and the keycode map on X11).
#include <cstdint>
#include <vector>

#include "virtual_keys.h"

namespace gd {

class KeyInjector {
  public:
    virtual ~KeyInjector() = default;
    // Scan code for the whole 16-bit code, 0 where the layout has none.
    virtual std::uint32_t scanCodeOf(VirtualKey code) = 0;
    // Inserts one event; flags are KEYEVENTF_EXTENDEDKEY and/or KEYEVENTF_KEYUP.
    virtual void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) = 0;
};

struct KeyEventRecord {
    std::uint8_t vk, scan;
    std::uint32_t flags;
    bool operator==(const KeyEventRecord&) const = default;
};

// Keeps the events instead of sending them, so that they can be sent later, one at a time.
class RecordingInjector final : public KeyInjector {
  public:
    explicit RecordingInjector(KeyInjector& layout) : layout_(layout) {}
    std::uint32_t scanCodeOf(VirtualKey code) override { return layout_.scanCodeOf(code); }
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
        events.push_back({vk, scan, flags});
    }
    std::vector<KeyEventRecord> events;

  private:
    KeyInjector& layout_;
};

} // namespace gd

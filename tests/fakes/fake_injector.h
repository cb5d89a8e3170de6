#pragma once
#include <vector>

#include "key_injector.h"

namespace gd::test {

// Records every event; a layout whose scan code is a recognisable function of the whole code.
class FakeInjector : public KeyInjector {
  public:
    static std::uint32_t scanFor(VirtualKey code) { return (code * 3u + 1u) & 0xFFFF; }

    std::uint32_t scanCodeOf(VirtualKey code) override {
        lookups.push_back(code);
        return scanFor(code);
    }
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
        events.push_back({vk, scan, flags});
    }

    std::vector<VirtualKey> lookups;
    std::vector<KeyEventRecord> events;
};

inline KeyEventRecord down(std::uint8_t vk, std::uint32_t flags = 0) {
    return {vk, static_cast<std::uint8_t>(FakeInjector::scanFor(vk)), flags};
}
inline KeyEventRecord up(std::uint8_t vk, std::uint32_t flags = 0) {
    return {vk, static_cast<std::uint8_t>(FakeInjector::scanFor(vk)), flags | KEYEVENTF_KEYUP};
}

} // namespace gd::test

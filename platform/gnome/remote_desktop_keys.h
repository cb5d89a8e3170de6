#pragma once
// The core's keystrokes through GNOME's remote desktop: virtual-key codes become keysyms of the
// user's current layout, which the compositor types on its own keyboard. Until the session has
// started (the user may still be deciding) keys are dropped and traced, and the text stays on
// the clipboard for the user to paste.
#include <functional>
#include <string_view>
#include <vector>

#include "outside_keys.h"

namespace gd::gnome {

class RemoteDesktop;

class RemoteDesktopKeys final : public x11::OutsideKeys {
  public:
    RemoteDesktopKeys(RemoteDesktop& desktop, std::function<void(std::string_view)> trace)
        : desktop_(desktop), trace_(std::move(trace)) {}

    std::uint32_t scanCodeOf(VirtualKey code) override;
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
    void send() override;

  private:
    struct Key {
        std::uint32_t keysym;
        bool down;
    };
    RemoteDesktop& desktop_;
    std::function<void(std::string_view)> trace_;
    std::vector<Key> pending_;
};

} // namespace gd::gnome

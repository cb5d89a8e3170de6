#pragma once
// Global hotkeys on X11: passive key grabs on the root window, one per combination and
// lock-key state, so that Caps Lock and Num Lock do not disable them.
#include <cstdint>
#include <optional>
#include <vector>

#include "hotkeys.h"
#include "keymap.h"

struct xcb_connection_t;

namespace gd::x11 {

class HotkeyGrabs final : public HotkeyRegistrar {
  public:
    HotkeyGrabs(xcb_connection_t* connection, std::uint32_t root);
    ~HotkeyGrabs() override;
    HotkeyGrabs(const HotkeyGrabs&) = delete;
    HotkeyGrabs& operator=(const HotkeyGrabs&) = delete;

    // All lock variants are grabbed or none: a combination partly held by another client is
    // given back and reported as taken.
    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId id) override;

    // The identifier of the held combination that a key press on the root window is.
    std::optional<HotkeyId> match(Keycode keycode, std::uint16_t state) const;

  private:
    struct Grab {
        HotkeyId id;
        Keycode keycode;
        std::uint16_t modifiers; // without lock keys
    };
    std::vector<std::uint16_t> lockVariants() const;
    void ungrab(const Grab& grab);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    Keymap keymap_;
    std::uint16_t numLockMask_;
    std::vector<Grab> grabs_;
};

} // namespace gd::x11

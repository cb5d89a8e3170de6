#pragma once
// Global hotkeys on X11: passive key grabs on the root window, one per combination and
// lock-key state, so that Caps Lock and Num Lock do not disable them. A combination's letter or
// digit is grabbed on the key that carries it now (see Keymap::placeOf), and the grabs move
// when the keyboard mapping changes.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "hotkeys.h"
#include "keymap.h"

struct xcb_connection_t;

namespace gd::x11 {

class HotkeyGrabs final : public HotkeyRegistrar {
  public:
    // Reads the keyboard mapping itself.
    HotkeyGrabs(xcb_connection_t* connection, std::uint32_t root);
    HotkeyGrabs(xcb_connection_t* connection, std::uint32_t root, Keymap keymap);
    ~HotkeyGrabs() override;
    HotkeyGrabs(const HotkeyGrabs&) = delete;
    HotkeyGrabs& operator=(const HotkeyGrabs&) = delete;

    // All lock variants are grabbed or none: a combination partly held by another client is
    // given back and reported as taken.
    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId id) override;

    // Moves every registered combination to where the new mapping puts its key and modifiers;
    // gives the new status of each one that had to move.
    std::vector<std::pair<HotkeyId, HotkeyStatus>> follow(Keymap keymap);

    // The identifier of the held combination that a key press on the root window is.
    std::optional<HotkeyId> match(Keycode keycode, std::uint16_t state) const;

  private:
    struct Grab {
        HotkeyId id;
        HotkeyModifiers modifiers;
        VirtualKey key;
        Keycode keycode = 0;    // 0: not held
        std::uint16_t mask = 0; // without lock keys
    };
    std::vector<std::uint16_t> lockVariants() const;
    std::uint16_t maskOf(HotkeyModifiers modifiers) const;
    HotkeyStatus grab(Grab& grab);
    void ungrab(const Grab& grab);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    Keymap keymap_;
    std::uint16_t numLockMask_;
    std::vector<Grab> grabs_; // also the ones not held, so that a new mapping may place them
};

} // namespace gd::x11

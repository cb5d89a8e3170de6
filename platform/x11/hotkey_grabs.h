#pragma once
// Global hotkeys on X11: passive key grabs on the root window, one per combination and
// lock-key state, so that Caps Lock and Num Lock do not disable them. A combination's letter or
// digit is grabbed on the key that carries it now (see Keymap::placeOf), and the grabs move
// when the keyboard mapping changes.
//
// The same grabs may also sit on one more window, the active one. A window manager that grabs
// the Super key alone replays the key after it (AllowEvents with ReplayKeyboard), and a replayed
// press skips every passive grab at or above the window manager's grab window, the root: only a
// grab further down, on the window with the focus, still sees it.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "hotkeys.h"
#include "keymap.h"

struct xcb_connection_t;

namespace gd::x11 {

// The X modifier mask of a combination's modifiers under the keymap (Super for Win).
std::uint16_t modifierMask(const Keymap& keymap, HotkeyModifiers modifiers);
// The lock-key states each grab is repeated for: none, Caps Lock, Num Lock, both.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLockMask);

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

    // Also grabs every held combination on this window (0: none), and lets go of them on the
    // window it replaces. A window that is gone, or a combination another client grabbed there,
    // is passed over in silence: the root grab stays the one that counts.
    void alsoGrabOn(std::uint32_t window);
    // A key press reported on the root or on that window.
    bool grabbedOn(std::uint32_t window) const {
        return window == root_ || (window != 0 && window == extraWindow_);
    }

    // The identifier of the held combination that a key press on a grabbed window is.
    std::optional<HotkeyId> match(Keycode keycode, std::uint16_t state) const;

  private:
    struct Grab {
        HotkeyId id;
        HotkeyModifiers modifiers;
        VirtualKey key;
        Keycode keycode = 0;    // 0: not held
        std::uint16_t mask = 0; // without lock keys
    };
    std::vector<std::uint16_t> lockVariants() const { return x11::lockVariants(numLockMask_); }
    std::uint16_t maskOf(HotkeyModifiers modifiers) const {
        return modifierMask(keymap_, modifiers);
    }
    HotkeyStatus grab(Grab& grab);
    void ungrab(const Grab& grab);
    void ungrab(const Grab& grab, std::span<const std::uint16_t> locks);
    void grabOnExtraWindow(const Grab& grab);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint32_t extraWindow_ = 0;
    Keymap keymap_;
    std::uint16_t numLockMask_;
    std::vector<Grab> grabs_; // also the ones not held, so that a new mapping may place them
};

} // namespace gd::x11

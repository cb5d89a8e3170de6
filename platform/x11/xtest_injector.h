#pragma once
// Keystroke synthesis on X11: each event is one XTest fake key event; the "scan code" of a
// virtual key is the X keycode that carries it in the group in use (Keymap::placeOf).
//
// Events are gathered and go out together on send(): the server then handles them back to back,
// so no other client's key (another XTest tool) can land between the halves of a Ctrl+V.
#include <optional>
#include <span>
#include <vector>

#include "desktop_snapshot.h"
#include "key_injector.h"
#include "keymap.h"
#include "xlib_calls.h"

struct xcb_connection_t;

namespace gd::x11 {

class XTestInjector final : public KeyInjector {
  public:
    // display: the Xlib Display that shares the xcb connection; keymap: kept up to date by the
    // owner as the mapping changes; desktop: where the group in use is asked.
    XTestInjector(xcb_connection_t* connection, void* display, const Keymap& keymap,
                  DesktopSnapshot& desktop);

    std::uint32_t scanCodeOf(VirtualKey code) override;
    // The extended-key flag has no meaning on X11. Keycode 0 (no such key) spoils the events
    // gathered with it: none of them is sent.
    void sendKeyEvent(std::uint8_t vk, std::uint8_t keycode, std::uint32_t flags) override;

    // A press and release of a keycode that types a character, gathered with the rest. Caps
    // Lock is off while they go out: toolkits turn a small letter into a capital under Caps
    // Lock themselves, whatever the key's levels carry.
    // mapFirst: the keysym to put on the keycode right before its press, 0 for none.
    void addCharacterKeystroke(Keycode keycode, Keysym mapFirst) {
        pending_.push_back({keycode, true, mapFirst});
        pending_.push_back({keycode, false});
        capsLockOff_ = true;
    }

    bool pending() const { return !pending_.empty() || spoiled_; }
    // Sends what was gathered, in order, in one write; false when it was not sent because one
    // of its keys is on no key of this keyboard. Keys the user holds down (heldByUser) are
    // neither pressed nor let go: they are down already, and must stay so.
    bool send(std::span<const Keycode> heldByUser = {});

  private:
    xcb_connection_t* connection_;
    void* display_;
    const Keymap& keymap_;
    DesktopSnapshot& desktop_;
    // Asked once for the events of one send(), so that a group switch is followed.
    std::optional<int> group_;
    std::vector<xlib::FakeKeyEvent> pending_;
    bool spoiled_ = false;
    bool capsLockOff_ = false;
};

} // namespace gd::x11

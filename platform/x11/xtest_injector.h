#pragma once
// Keystroke synthesis on X11: each event is one XTest fake key event; the "scan code" of a
// virtual key is its X keycode under the keyboard mapping in force.
//
// Events are gathered and go out together on send(): the server then handles them back to back,
// so no other client's key (another XTest tool) can land between the halves of a Ctrl+V.
#include <optional>
#include <vector>

#include "key_injector.h"
#include "keymap.h"

struct xcb_connection_t;

namespace gd::x11 {

class XTestInjector final : public KeyInjector {
  public:
    // display: the Xlib Display that shares the xcb connection.
    XTestInjector(xcb_connection_t* connection, void* display);

    std::uint32_t scanCodeOf(VirtualKey code) override;
    // The extended-key flag has no meaning on X11; keycode 0 (no such key) sends nothing.
    void sendKeyEvent(std::uint8_t vk, std::uint8_t keycode, std::uint32_t flags) override;

    bool pending() const { return !pending_.empty(); }
    // Sends what was gathered, in order, in one write.
    void send();

  private:
    xcb_connection_t* connection_;
    void* display_;
    // Read once for the events of one send(), so that a layout switch is followed.
    std::optional<Keymap> keymap_;
    std::vector<std::pair<Keycode, bool>> pending_; // keycode, pressed
};

} // namespace gd::x11

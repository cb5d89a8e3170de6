#pragma once
// Keystroke synthesis on X11: each event is one XTest fake key event; the "scan code" of a
// virtual key is its X keycode under the keyboard mapping in force.
#include "key_injector.h"

struct xcb_connection_t;

namespace gd::x11 {

class XTestInjector final : public KeyInjector {
  public:
    // display: the Xlib Display that shares the xcb connection.
    XTestInjector(xcb_connection_t* connection, void* display);

    std::uint32_t MapVirtualKey(VirtualKey code) override;
    // The extended-key flag has no meaning on X11; keycode 0 (no such key) sends nothing.
    void KeyEvent(std::uint8_t vk, std::uint8_t keycode, std::uint32_t flags) override;

  private:
    xcb_connection_t* connection_;
    void* display_;
};

} // namespace gd::x11

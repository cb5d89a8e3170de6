#pragma once
// The seat's current keyboard layout as the compositor hands it to every client with a
// keyboard, focused or not: the keycodes of KWin's fake-input keys and the keys its global
// shortcuts are written with follow it. A new layout arrives as a new keymap.
#include <cstdint>
#include <functional>
#include <memory>

struct wl_keyboard;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;

namespace gd::wayland {

class Connection;

class SeatKeymap {
  public:
    // Starts listening; the keymap arrives once the seat has a keyboard (a round trip after
    // the program's own keyboard device exists). changed runs on every new keymap.
    explicit SeatKeymap(Connection& connection, std::function<void()> changed = {});
    ~SeatKeymap();
    SeatKeymap(const SeatKeymap&) = delete;
    SeatKeymap& operator=(const SeatKeymap&) = delete;

    bool known() const { return keymap_ != nullptr; }
    // The keycode (evdev + 8) read as keysym in a shortcut while that layout of the keymap is
    // current (the first where it has no such layout): xkb::Layout::shortcutKey(). 0 where none
    // is or no keymap is known yet.
    std::uint32_t keycodeFor(std::uint32_t keysym, std::uint32_t layout = 0) const;
    // The keymap itself, null until known.
    xkb_keymap* keymap() const { return keymap_; }

  private:
    static void onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void onKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd,
                         std::uint32_t size);

    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    wl_seat* seat_ = nullptr; // our own, to hear its capabilities from the start
    wl_keyboard* keyboard_ = nullptr;
    std::function<void()> changed_;
};

} // namespace gd::wayland

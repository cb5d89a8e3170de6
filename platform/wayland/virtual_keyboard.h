#pragma once
// One virtual keyboard for the program's whole life: a headless seat has no keyboard until one
// exists, and a keyboard made just for one press loses that press. Its keymap is uploaded again
// at the start of every press, since a compositor reload replaces it.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_v1;

namespace gd::wayland {

class Connection;

class VirtualKeyboard {
  public:
    // Null when the compositor offers no virtual keyboard, or has no seat, or no keymap can be
    // made (the layout comes from XKB_DEFAULT_LAYOUT and friends, "us" without them).
    static std::unique_ptr<VirtualKeyboard> create(Connection& connection);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // The keycode (evdev + 8) that gives keysym on the keymap's first level, 0 where none does.
    std::uint32_t keycodeFor(std::uint32_t keysym) const;
    // One key event, and the modifier state it leads to. Sent on the next flush.
    void key(std::uint32_t keycode, bool down);
    bool anyHeld() const { return !held_.empty(); }
    // Types the characters as they are, whatever the layout: each distinct one gets a key of a
    // keymap made for this text, and the layout's keymap comes back after the last key. False,
    // with nothing sent, when a character has no keysym or keys are held. Sent on the next flush.
    bool type(std::u32string_view text);

  private:
    VirtualKeyboard(zwp_virtual_keyboard_v1* keyboard, xkb_context* context, xkb_keymap* keymap);
    bool uploadKeymap() { return uploadKeymap(keymapText_); }
    bool uploadKeymap(const std::string& text);
    void send(std::uint32_t keycode, bool down);

    zwp_virtual_keyboard_v1* keyboard_;
    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
    std::string keymapText_;
    std::set<std::uint32_t> held_;
};

} // namespace gd::wayland

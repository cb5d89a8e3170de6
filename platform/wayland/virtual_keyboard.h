#pragma once
// One virtual keyboard for the program's whole life: a headless seat has no keyboard until one
// exists, and a keyboard made just for one press loses that press. A compositor may give it the
// keymap of its own configuration (sway does on a reload or a change of its input settings): the
// keymap is uploaded again at the start of a press, every press unless the compositor tells when,
// and then at the first quiet moment after it told.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "key_device.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_v1;

namespace gd::wayland {

class Connection;

class VirtualKeyboard final : public KeyDevice {
  public:
    // Null when the compositor offers no virtual keyboard, or has no seat, or no keymap can be
    // made (the layout comes from XKB_DEFAULT_LAYOUT and friends, "us" without them). With
    // keysyms, the keymap has only the layout's keys for them (keymap_subset.h): what the seat
    // and its clients compile whenever our keyboard takes over from the user's.
    static std::unique_ptr<VirtualKeyboard> create(Connection& connection,
                                                   std::span<const std::uint32_t> keysyms = {});
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    std::uint32_t keycodeFor(std::uint32_t keysym) const override;
    // One key event, and the modifier state it leads to. Sent on the next flush.
    void key(std::uint32_t keycode, bool down) override;
    // wlroots sends each keyboard's keys with that keyboard's own modifiers.
    bool sharesUserModifiers() const override { return false; }
    // resets counts the times the compositor may have replaced our keymap (sway's IPC): from now
    // on the keymap is uploaded again only after the count moves (restoreKeymap, or else the
    // first press after). Each upload costs the compositor a compile, and the clients too while
    // our keyboard is the seat's.
    void followKeymapResets(std::function<std::uint64_t()> resets);
    // Where the resets are followed: uploads the keymap now if the count moved and no key is
    // held, so that the compositor compiles it at a quiet moment rather than at the next press.
    // Sent on the next flush.
    void restoreKeymap();
    // Types the characters as they are, whatever the layout: each distinct one gets a key of a
    // keymap made for this text, and the layout's keymap comes back after the last key. False,
    // with nothing sent, when a character has no keysym or keys are held. Sent on the next flush.
    bool type(std::u32string_view text);

  private:
    VirtualKeyboard(zwp_virtual_keyboard_v1* keyboard, xkb_context* context, xkb_keymap* keymap);
    bool uploadKeymap() { return uploadKeymap(keymapText_); }
    bool keymapMayBeReplaced();
    bool uploadKeymap(const std::string& text);
    void send(std::uint32_t keycode, bool down);

    zwp_virtual_keyboard_v1* keyboard_;
    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
    std::string keymapText_;
    mutable std::map<std::uint32_t, std::uint32_t> keycodes_; // keysym → keycodeFor()
    std::set<std::uint32_t> held_;
    std::function<std::uint64_t()> resets_; // empty: the compositor does not tell
    std::uint64_t resetsSeen_ = 0;
};

} // namespace gd::wayland

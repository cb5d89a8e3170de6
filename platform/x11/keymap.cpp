#include "keymap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace gd::x11 {
namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

} // namespace

Keymap Keymap::fetch(xcb_connection_t* c) {
    Keymap map;
    const xcb_setup_t* setup = xcb_get_setup(c);
    map.minKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;

    auto keyboardCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    auto modifierCookie = xcb_get_modifier_mapping(c);

    if (auto kb = owned(xcb_get_keyboard_mapping_reply(c, keyboardCookie, nullptr))) {
        map.symsPerKeycode_ = kb->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(kb.get());
        map.syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(kb.get()));
    }
    if (auto mm = owned(xcb_get_modifier_mapping_reply(c, modifierCookie, nullptr))) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mm.get());
        const int perModifier = mm->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < perModifier; ++k)
                if (Keycode code = codes[m * perModifier + k])
                    map.modifierKeys_[m].push_back(code);
    }
    return map;
}

std::vector<Keycode> Keymap::keycodesFor(Keysym keysym) const {
    std::vector<Keycode> found;
    if (symsPerKeycode_ == 0 || keysym == 0)
        return found;
    const std::size_t keys = syms_.size() / symsPerKeycode_;
    for (std::size_t k = 0; k < keys; ++k)
        for (int col = 0; col < symsPerKeycode_; ++col)
            if (syms_[k * symsPerKeycode_ + col] == keysym) {
                found.push_back(static_cast<Keycode>(minKeycode_ + k));
                break;
            }
    return found;
}

Keycode Keymap::keycodeFor(Keysym keysym) const {
    if (symsPerKeycode_ == 0 || keysym == 0)
        return 0;
    const std::size_t keys = syms_.size() / symsPerKeycode_;
    // Unshifted positions first, so that 'c' is the C key and not some key's shifted level.
    for (int col = 0; col < symsPerKeycode_; ++col)
        for (std::size_t k = 0; k < keys; ++k)
            if (syms_[k * symsPerKeycode_ + col] == keysym)
                return static_cast<Keycode>(minKeycode_ + k);
    return 0;
}

std::uint16_t Keymap::modifierMaskOf(Keysym keysym) const {
    const auto keys = keycodesFor(keysym);
    for (int m = 0; m < 8; ++m)
        for (Keycode code : modifierKeys_[m])
            if (std::find(keys.begin(), keys.end(), code) != keys.end())
                return static_cast<std::uint16_t>(1u << m);
    return 0;
}

bool anyKeyDown(xcb_connection_t* c, const std::vector<Keycode>& keys) {
    auto reply = owned(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!reply)
        return false;
    return std::any_of(keys.begin(), keys.end(),
                       [&](Keycode k) { return (reply->keys[k / 8] >> (k % 8)) & 1; });
}

} // namespace gd::x11

#include "keymap.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace gd::x11 {
namespace {

// xcb allocates its replies with malloc and leaves it to the caller to free them.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using XkbKeymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
using XkbState = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

// An X keycode is a byte: a keymap's keys beyond are none of the server's.
constexpr xkb::Keycode kLastKeycode = 255;

void readModifierKeys(xcb_connection_t* c, std::array<std::vector<Keycode>, 8>& keys) {
    auto mm = owned(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!mm)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mm.get());
    // The keycodes form eight rows of this length, padded with 0. With 4 per modifier, the row of
    // the fourth modifier starts at index 12.
    const int perModifier = mm->keycodes_per_modifier;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < perModifier; ++k)
            if (Keycode code = codes[m * perModifier + k])
                keys[m].push_back(code);
}

} // namespace

Keymap Keymap::fetch(xcb_connection_t* c) {
    Keymap map;
    readModifierKeys(c, map.modifierKeys_);
    if (!xkb_x11_setup_xkb_extension(
            c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &map.xkbFirstEvent_, nullptr))
        return map;
    const Context context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (!context || device < 0)
        return map;
    const XkbKeymap keymap(
        xkb_x11_keymap_new_from_device(context.get(), c, device, XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    if (!keymap)
        return map;
    map.keys_ = xkb::KeymapKeys(keymap.get());
    map.device_ = device;
    map.group_ = map.currentGroup(c).value_or(0);
    return map;
}

std::optional<int> Keymap::currentGroup(xcb_connection_t* c) const {
    if (!keys_.keymap())
        return std::nullopt;
    const XkbState state(xkb_x11_state_new_from_device(keys_.keymap(), c, device_),
                         &xkb_state_unref);
    if (!state)
        return std::nullopt;
    return static_cast<int>(xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE));
}

std::vector<Keycode> Keymap::keycodesFor(Keysym keysym) const {
    std::vector<Keycode> found;
    for (const xkb::Keycode code : keys_.keycodesFor(keysym))
        if (code <= kLastKeycode)
            found.push_back(static_cast<Keycode>(code));
    return found;
}

Keycode Keymap::spareKeycode() const {
    // From the top: the low keycodes are the ones real keyboards send.
    const xkb::Keycode top = std::min(keys_.maxKeycode(), kLastKeycode);
    for (xkb::Keycode key = top; key >= keys_.minKeycode() && key > 0; --key)
        if (keys_.carriesNothing(key) &&
            std::none_of(modifierKeys_.begin(), modifierKeys_.end(), [&](const auto& keys) {
                return std::find(keys.begin(), keys.end(), key) != keys.end();
            }))
            return static_cast<Keycode>(key);
    return 0;
}

// The bit follows from the row: a key in row 6 gives 1 << 6, or 64. If the symbol's keys sit in
// several rows, the lowest one wins.
std::uint16_t Keymap::modifierMaskOf(Keysym keysym) const {
    const auto keys = keycodesFor(keysym);
    for (int m = 0; m < 8; ++m)
        for (Keycode code : modifierKeys_[m])
            if (std::find(keys.begin(), keys.end(), code) != keys.end())
                return static_cast<std::uint16_t>(1u << m);
    return 0;
}

std::vector<Keycode> keysDown(xcb_connection_t* c, const std::vector<Keycode>& keys) {
    std::vector<Keycode> down;
    auto reply = owned(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!reply)
        return down;
    // The reply holds one bit per keycode: 38 is bit 6 of byte 4. A failed query looks the same as
    // no key being down.
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(down),
                 [&](Keycode k) { return (reply->keys[k / 8] >> (k % 8)) & 1; });
    return down;
}

void mapSpare(xcb_connection_t* c, Keycode keycode, Keysym keysym) {
    const xcb_keysym_t syms[2] = {keysym, xkb_keysym_to_upper(keysym)};
    xcb_change_keyboard_mapping(c, 1, keycode, 2, syms);
    xcb_flush(c);
}

} // namespace gd::x11

/*
 * Takes a snapshot of the server's keyboard mapping and answers which key carries a symbol, in
 * which layout group, and which modifier bit it sets. fetch flattens the mapping into slots of
 * key, group, level and symbol, and the lookups scan these without asking the server; only
 * currentGroup goes back to it. If fetch fails midway, it returns what it has, with no slots to
 * find. Keycode 0 means "no key" throughout. The free functions at the end talk to the server
 * directly and leave the snapshot alone.
 */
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

// The keys a US layout puts a-z and 0-9 on, by their XKB names (the same on every keyboard
// whatever its keycodes).
constexpr std::array<const char*, 36> kUsKeyNames{
    "AC01", "AB05", "AB03", "AC03", "AD03", "AC04", "AC05", "AC06", "AD08", "AC07", "AC08", "AC09",
    "AB07", "AB06", "AD09", "AD10", "AD01", "AD04", "AC02", "AD05", "AD07", "AB04", "AD02", "AB02",
    "AD06", "AB01", "AE10", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09"};

// Gives the place in kUsKeyNames: 'c' is 2 and so "AB03", '0' is 26 and so "AE10". Capitals have
// no index.
std::optional<std::size_t> usIndexOf(Keysym keysym) {
    if (keysym >= 'a' && keysym <= 'z')
        return keysym - 'a';
    if (keysym >= '0' && keysym <= '9')
        return 26 + (keysym - '0');
    return std::nullopt;
}

Keysym capitalOf(Keysym keysym) {
    return keysym >= 'a' && keysym <= 'z' ? keysym - 'a' + 'A' : keysym;
}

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
    // The keymap comes from the server, so no include paths for keymap files are needed.
    const Context context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (!context || device < 0)
        return map;
    const XkbKeymap keymap(
        xkb_x11_keymap_new_from_device(context.get(), c, device, XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    if (!keymap)
        return map;
    // A second reference, because the local one is released on return while currentGroup still
    // needs the keymap.
    map.xkb_.reset(xkb_keymap_ref(keymap.get()), &xkb_keymap_unref);
    map.device_ = device;
    const XkbState state(xkb_x11_state_new_from_device(keymap.get(), c, device), &xkb_state_unref);

    map.minKeycode_ = static_cast<Keycode>(xkb_keymap_min_keycode(keymap.get()));
    // Core X keycodes end at 255, so higher ones in the keymap are left out.
    map.maxKeycode_ =
        static_cast<Keycode>(std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap.get()), 255));
    map.groups_ = static_cast<int>(xkb_keymap_num_layouts(keymap.get()));
    if (state)
        map.group_ =
            static_cast<int>(xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE));
    // The counter is an int, since an eight-bit one would wrap at 255 and never end the loop.
    for (int key = map.minKeycode_; key <= map.maxKeycode_; ++key) {
        const auto groups = xkb_keymap_num_layouts_for_key(keymap.get(), key);
        map.groupsOfKey_[key] = static_cast<std::uint8_t>(groups);
        for (xkb_layout_index_t g = 0; g < groups; ++g)
            for (xkb_level_index_t level = 0;
                 level < xkb_keymap_num_levels_for_key(keymap.get(), key, g); ++level) {
                const xkb_keysym_t* syms = nullptr;
                // Where a level gives several symbols, only the first is kept; a level without any
                // gets no slot.
                if (xkb_keymap_key_get_syms_by_level(keymap.get(), key, g, level, &syms) > 0)
                    map.slots_.push_back({static_cast<Keycode>(key), static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(level), syms[0]});
            }
    }
    // Lookups take the first match, so this order prefers a key that gives the symbol unshifted to
    // one that needs Shift. Being stable, the sort keeps key and group order within a level.
    std::stable_sort(map.slots_.begin(), map.slots_.end(),
                     [](const Slot& a, const Slot& b) { return a.level < b.level; });
    for (std::size_t i = 0; i < kUsKeyNames.size(); ++i) {
        const xkb_keycode_t key = xkb_keymap_key_by_name(keymap.get(), kUsKeyNames[i]);
        // A name the keymap lacks gives an invalid keycode far above 255, which is stored as 0.
        map.usPositions_[i] = key <= 255 ? static_cast<Keycode>(key) : 0;
    }
    return map;
}

std::optional<int> Keymap::currentGroup(xcb_connection_t* c) const {
    if (!xkb_)
        return std::nullopt;
    const XkbState state(xkb_x11_state_new_from_device(xkb_.get(), c, device_), &xkb_state_unref);
    if (!state)
        return std::nullopt;
    return static_cast<int>(xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE));
}

int Keymap::groupOfKey(Keycode keycode, int group) const {
    // A key with fewer groups than the keymap wraps the group number, as the server does.
    const int groups = groupsOfKey_[keycode];
    // Group 2 on a key with two groups becomes 0. A key without groups gives -1, which no slot
    // has.
    return groups == 0 ? -1 : group % groups;
}

Keycode Keymap::keyInGroup(Keysym keysym, int group, Keycode except) const {
    if (keysym == 0)
        return 0;
    for (const Slot& slot : slots_)
        if (slot.keysym == keysym && slot.keycode != except &&
            slot.group == groupOfKey(slot.keycode, group))
            return slot.keycode;
    return 0;
}

Keycode Keymap::keycodeFor(Keysym keysym) const {
    return keyInGroup(keysym, group_);
}

// Looks through all groups and levels, so a key that carries the symbol in several of them has to
// be kept from appearing twice.
std::vector<Keycode> Keymap::keycodesFor(Keysym keysym) const {
    std::vector<Keycode> found;
    for (const Slot& slot : slots_)
        if (keysym != 0 && slot.keysym == keysym &&
            std::find(found.begin(), found.end(), slot.keycode) == found.end())
            found.push_back(slot.keycode);
    return found;
}

// Tries the given group, then all groups, then the key a US layout would use. A hotkey on a Latin
// letter therefore still finds a key when the keyboard has only a layout without Latin letters.
KeyPlace Keymap::placeOf(Keysym keysym, int group) const {
    if (Keycode key = keyInGroup(keysym, group))
        return {key, KeyPlace::Found::InLayout};
    for (int g = 0; g < groups_; ++g)
        if (Keycode key = keyInGroup(keysym, g))
            return {key, KeyPlace::Found::InOtherGroup};
    if (const auto index = usIndexOf(keysym); index && usPositions_[*index])
        return {usPositions_[*index], KeyPlace::Found::AtUsPosition};
    return {};
}

bool Keymap::everyGroupHas(Keysym keysym, Keycode except) const {
    for (int g = 0; g < groups_; ++g)
        if (keyInGroup(keysym, g, except) == 0)
            return false;
    // Without any groups the loop checks nothing, so the answer has to be false here.
    return groups_ > 0;
}

bool Keymap::carriesOnly(Keycode keycode, Keysym keysym) const {
    bool carries = false;
    for (const Slot& slot : slots_)
        if (slot.keycode == keycode) {
            // The capital is let through because mapSpare puts it beside the small letter: a key
            // with "e" and "E" counts as carrying only "e".
            if (slot.keysym != keysym && slot.keysym != capitalOf(keysym))
                return false;
            carries = true;
        }
    return carries;
}

Keycode Keymap::spareKeycode() const {
    // From the top: the low keycodes are the ones real keyboards send.
    for (int key = maxKeycode_; key >= minKeycode_ && key > 0; --key)
        if (groupsOfKey_[key] == 0 &&
            std::none_of(slots_.begin(), slots_.end(),
                         [&](const Slot& s) { return s.keycode == key; }) &&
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

// Dropping the slots hides the borrowed keys from the lookups, while a group count of at least 1
// keeps spareKeycode from offering them again.
void Keymap::setBorrowed(const std::vector<Keycode>& keycodes) {
    std::erase_if(slots_, [&](const Slot& slot) {
        return std::find(keycodes.begin(), keycodes.end(), slot.keycode) != keycodes.end();
    });
    for (Keycode keycode : keycodes)
        groupsOfKey_[keycode] = std::max<std::uint8_t>(groupsOfKey_[keycode], 1);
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
    // The second symbol is the one for Shift. For anything but a-z both are equal, so a held Shift
    // does not change what the key gives.
    const xcb_keysym_t syms[2] = {keysym, capitalOf(keysym)};
    xcb_change_keyboard_mapping(c, 1, keycode, 2, syms);
    xcb_flush(c);
}

} // namespace gd::x11

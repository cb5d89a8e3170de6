/*
 * Searches a keymap for the keys that carry or type a keysym, across its groups. Two kinds of
 * search are used: Layout tells what a key types with one group in use, while forEachKeysym()
 * walks a key's whole table whatever the group. Both are kept from answering with keycodes set by
 * leaveOut(), and without a keymap the queries come back empty, zero or false.
 */
#include "keymap_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <xkbcommon/xkbcommon.h>

namespace gd::xkb {
namespace {

// The keys a US layout puts a-z and 0-9 on, by their XKB names (the same on every keyboard
// whatever its keycodes).
constexpr std::array<const char*, 36> kUsKeyNames{
    "AC01", "AB05", "AB03", "AC03", "AD03", "AC04", "AC05", "AC06", "AD08", "AC07", "AC08", "AC09",
    "AB07", "AB06", "AD09", "AD10", "AD01", "AD04", "AC02", "AD05", "AD07", "AB04", "AD02", "AB02",
    "AD06", "AB01", "AE10", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09"};

// The index into kUsKeyNames: letters take 0 to 25 and digits 26 to 35, so v gives 21 (AB04) and 0
// gives 26 (AE10). Capitals and other keysyms have no entry.
std::optional<std::size_t> usIndexOf(Keysym keysym) {
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
        return keysym - XKB_KEY_a;
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9)
        return 26 + (keysym - XKB_KEY_0);
    return std::nullopt;
}

// Every keysym the key carries, in every group and on every level; stops where visit says false.
template <typename Visit> void forEachKeysym(xkb_keymap* keymap, Keycode key, Visit visit) {
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, key);
    for (xkb_layout_index_t g = 0; g < groups; ++g) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, g);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, key, g, level, &syms);
            for (int i = 0; i < count; ++i)
                if (!visit(syms[i]))
                    return;
        }
    }
}

} // namespace

// The shared_ptr gives the reference back through xkb_keymap_unref, so copies of this object share
// one reference and the last of them releases it.
KeymapKeys::KeymapKeys(xkb_keymap* keymap)
    : keymap_(keymap ? xkb_keymap_ref(keymap) : nullptr, &xkb_keymap_unref) {}

std::uint32_t KeymapKeys::groups() const {
    return keymap_ ? xkb_keymap_num_layouts(keymap_.get()) : 0;
}

Keycode KeymapKeys::minKeycode() const {
    return keymap_ ? xkb_keymap_min_keycode(keymap_.get()) : 0;
}

Keycode KeymapKeys::maxKeycode() const {
    return keymap_ ? xkb_keymap_max_keycode(keymap_.get()) : 0;
}

bool KeymapKeys::isLeftOut(Keycode keycode) const {
    return std::find(leftOut_.begin(), leftOut_.end(), keycode) != leftOut_.end();
}

KeyPlace KeymapKeys::placeOf(Keysym keysym, std::uint32_t group) const {
    if (!keymap_ || keysym == XKB_KEY_NoSymbol)
        return {};
    if (const Keycode key = Layout(keymap(), group, leftOut_).keyTyping(keysym))
        return {key, KeyPlace::Found::InLayout};
    // With a Cyrillic group in use and a Latin one beside it, a Latin letter is found here; the
    // lowest group that types it wins.
    for (std::uint32_t g = 0; g < groups(); ++g)
        if (const Keycode key = Layout(keymap(), g, leftOut_).keyTyping(keysym))
            return {key, KeyPlace::Found::InOtherGroup};
    if (const auto index = usIndexOf(keysym)) {
        const xkb_keycode_t key = xkb_keymap_key_by_name(keymap(), kUsKeyNames[*index]);
        if (key != XKB_KEYCODE_INVALID)
            return {key, KeyPlace::Found::AtUsPosition};
    }
    return {};
}

std::vector<Keycode> KeymapKeys::keycodesFor(Keysym keysym) const {
    std::vector<Keycode> found;
    if (!keymap_ || keysym == XKB_KEY_NoSymbol)
        return found;
    for (Keycode key = minKeycode(); key <= maxKeycode(); ++key) {
        bool carries = false;
        // The visitor says false on a match, which ends the walk with carries still true.
        forEachKeysym(keymap(), key, [&](xkb_keysym_t s) { return !(carries = s == keysym); });
        if (carries && !isLeftOut(key))
            found.push_back(key);
    }
    return found;
}

bool KeymapKeys::everyGroupHas(Keysym keysym, Keycode except) const {
    std::vector<Keycode> leftOut = leftOut_;
    leftOut.push_back(except);
    for (std::uint32_t g = 0; g < groups(); ++g)
        if (Layout(keymap(), g, leftOut).keyTyping(keysym) == 0)
            return false;
    // With no groups the loop checks nothing, and that must not pass for a yes.
    return groups() > 0;
}

bool KeymapKeys::carriesOnly(Keycode keycode, Keysym keysym) const {
    if (!keymap_ || isLeftOut(keycode))
        return false;
    // For a keysym without case the capital is the keysym itself. Asked for a, a key with a and A
    // passes, while one that also has ae on a further level ends the walk with only false.
    const xkb_keysym_t capital = xkb_keysym_to_upper(keysym);
    bool carries = false, only = true;
    forEachKeysym(keymap(), keycode, [&](xkb_keysym_t s) {
        carries = true;
        return only = s == keysym || s == capital;
    });
    // A key without keysyms leaves only true, so carries is needed to refuse it.
    return carries && only;
}

bool KeymapKeys::carriesNothing(Keycode keycode) const {
    return keymap_ && !isLeftOut(keycode) && xkb_keymap_num_layouts_for_key(keymap(), keycode) == 0;
}

} // namespace gd::xkb

#include "typing_keys.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace gd::x11 {
namespace {

// Spare keycodes left to other programs (a keypad that needs a spare keycode for V, xdotool).
constexpr std::size_t kLeftForOthers = 2;

constexpr Keysym kUnicodeKeysyms = 0x1000000;

template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

} // namespace

Keysym keysymForCharacter(char32_t c) {
    if (c == U'\t')
        return XKB_KEY_Tab;
    if (c == U'\r' || c == U'\n')
        return XKB_KEY_Return;
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0xd800 && c < 0xe000) || c > 0x10ffff)
        return 0;
    // Latin-1's keysyms are its code points; every other character has its Unicode keysym,
    // which Xlib, GTK and Qt translate as they do a named one.
    return c < 0x100 ? c : kUnicodeKeysyms + c;
}

// All or nothing: one character without a keysym rejects the whole text, so a text is never typed
// with gaps. An empty text gives an empty list.
std::optional<std::vector<Keysym>> keysymsForText(const std::u16string& text) {
    std::vector<Keysym> keysyms;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is joined and its second half skipped: D83D DE00 gives 0x10000 + 0xf400
        // + 0x200 = 0x1f600. A half without its partner stays a surrogate and is refused below.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (text[++i] - 0xdc00);
        const Keysym keysym = keysymForCharacter(c);
        if (keysym == 0)
            return std::nullopt;
        keysyms.push_back(keysym);
    }
    return keysyms;
}

// The core keyboard mapping of a range of keycodes as the server has it now, and the keys that
// are modifiers.
struct TypingKeys::ServerMapping {
    Keycode first = 0;
    int width = 0;
    std::vector<xcb_keysym_t> keysyms;
    std::vector<Keycode> modifierKeys;

    static ServerMapping read(xcb_connection_t* c, Keycode first, Keycode last,
                              bool withModifiers) {
        ServerMapping mapping;
        mapping.first = first;
        // The reply is collected only after the modifier request has been sent too, so the two
        // share one wait. Keycodes 8 to 255 make a count of 248.
        const auto keysCookie = xcb_get_keyboard_mapping(c, first, last - first + 1);
        if (withModifiers) {
            auto mm =
                owned(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
            if (mm) {
                const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mm.get());
                const int count = xcb_get_modifier_mapping_keycodes_length(mm.get());
                mapping.modifierKeys.assign(codes, codes + count);
            }
        }
        auto keys = owned(xcb_get_keyboard_mapping_reply(c, keysCookie, nullptr));
        if (keys) {
            mapping.width = keys->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
            mapping.keysyms.assign(syms,
                                   syms + xcb_get_keyboard_mapping_keysyms_length(keys.get()));
        }
        return mapping;
    }

    // The keysyms the key carries other than NoSymbol, and whether they are all `keysym`
    // (0: none at all).
    bool carriesOnly(Keycode keycode, Keysym keysym) const {
        // A failed read leaves the width at 0, so nothing is then known about any key and the
        // answer is false, even for keysym 0.
        if (keycode < first || width == 0)
            return false;
        // The keysyms lie in one row per keycode: with first 8 and width 7, keycode 10 has entries
        // 14 to 20.
        const std::size_t at = std::size_t(keycode - first) * width;
        if (at + width > keysyms.size())
            return false;
        bool carries = false;
        for (int i = 0; i < width; ++i)
            if (const Keysym s = keysyms[at + i]) {
                if (s != keysym)
                    return false;
                carries = true;
            }
        return keysym == 0 ? !carries : carries;
    }

    // A key without keysyms may still act as a modifier, and typing with it would change the state
    // of the keys around it.
    bool spare(Keycode keycode) const {
        return carriesOnly(keycode, 0) &&
               std::find(modifierKeys.begin(), modifierKeys.end(), keycode) == modifierKeys.end();
    }
};

TypingKeys::TypingKeys(xcb_connection_t* connection, int keptMs)
    : connection_(connection), keptMs_(keptMs) {}

// This talks to the server, so the connection has to outlive the object.
TypingKeys::~TypingKeys() {
    restoreAll();
}

// Plans only: no mapping is sent from here. A keystroke with a nonzero mapFirst needs its keycode
// mapped before it is typed. None means that the keycodes do not suffice at the moment.
std::optional<std::vector<TypingKeys::Keystroke>>
TypingKeys::place(const std::vector<Keysym>& keysyms, std::int64_t nowMs) {
    if (keysyms.empty())
        return std::vector<Keystroke>{};
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const Keycode min = setup->min_keycode, max = setup->max_keycode;
    const ServerMapping server = ServerMapping::read(connection_, min, max, true);
    // Another program (setxkbmap, xmodmap) may have put something else there meanwhile.
    std::erase_if(borrowed_, [&](const auto& b) {
        return !server.carriesOnly(b.first, b.second.keysym) &&
               std::find(unmapped_.begin(), unmapped_.end(), b.first) == unmapped_.end();
    });
    std::vector<Keycode> spare; // from the top: the low keycodes are the ones keyboards send
    for (int key = max; key >= min; --key)
        if (!borrowed_.contains(static_cast<Keycode>(key)) &&
            server.spare(static_cast<Keycode>(key)))
            spare.push_back(static_cast<Keycode>(key));

    // The plan is made on a copy, so giving up halfway leaves no keycode recorded for a keystroke
    // that is never sent.
    auto planned = borrowed_;
    std::vector<Keystroke> keystrokes;
    // A keycode already used in this text must not get a second meaning, or its earlier keystroke
    // could be read as the later character.
    const auto typedNow = [&](Keycode key) {
        return std::any_of(keystrokes.begin(), keystrokes.end(),
                           [&](const Keystroke& k) { return k.keycode == key; });
    };
    for (const Keysym keysym : keysyms) {
        // A character that already has a keycode uses it again, so "abba" takes two keycodes and
        // only its first two keystrokes can need a mapping.
        auto it = std::find_if(planned.begin(), planned.end(),
                               [&](const auto& b) { return b.second.keysym == keysym; });
        Keysym mapFirst = 0;
        if (it == planned.end()) {
            Keycode keycode = 0;
            // With four spare keycodes, two are taken and two left; a third new character then has
            // to take over a borrowed one.
            if (spare.size() > kLeftForOthers) {
                keycode = spare.front();
                spare.erase(spare.begin());
            } else {
                // The keycode typed longest ago, if its target has had the time to read it.
                for (const auto& [key, b] : planned)
                    if (b.lastTypedMs + keptMs_ <= nowMs && !typedNow(key) &&
                        (keycode == 0 || b.lastTypedMs < planned.at(keycode).lastTypedMs))
                        keycode = key;
                if (keycode == 0)
                    return std::nullopt;
            }
            mapFirst = keysym;
            it = planned.insert_or_assign(keycode, Borrowed{keysym, nowMs}).first;
        }
        it->second.lastTypedMs = nowMs;
        keystrokes.push_back({it->first, mapFirst});
    }
    borrowed_ = std::move(planned);
    for (const Keystroke& k : keystrokes)
        if (k.mapFirst) {
            unmapped_.push_back(k.keycode);
            // touched_ outlasts restoreAll(), so that onlyOurs() still recognises a keycode that
            // has been given back.
            if (std::find(touched_.begin(), touched_.end(), k.keycode) == touched_.end())
                touched_.push_back(k.keycode);
        }
    return keystrokes;
}

void TypingKeys::restoreAll() {
    if (borrowed_.empty())
        return;
    const ServerMapping server = ServerMapping::read(connection_, borrowed_.begin()->first,
                                                     borrowed_.rbegin()->first, false);
    // A keycode that another program has remapped in the meantime is left to it; only those still
    // carrying our keysym are emptied.
    for (const auto& [keycode, b] : borrowed_)
        if (server.carriesOnly(keycode, b.keysym))
            map(keycode, 0);
    borrowed_.clear();
    unmapped_.clear();
    xcb_flush(connection_);
}

std::vector<Keycode> TypingKeys::borrowed() const {
    std::vector<Keycode> keycodes;
    for (const auto& [keycode, b] : borrowed_)
        keycodes.push_back(keycode);
    return keycodes;
}

// Tells whether the range holds nothing but our own doing: each keycode was used by us and now
// carries its borrowed keysym, or nothing if it is no longer borrowed.
bool TypingKeys::onlyOurs(Keycode first, Keycode last) const {
    // The counter is an int because an 8-bit one would wrap after 255 and never pass a last
    // keycode of 255. This loop also spares the server a request when a keycode was never ours.
    for (int key = first; key <= last; ++key)
        if (std::find(touched_.begin(), touched_.end(), key) == touched_.end())
            return false;
    const ServerMapping server = ServerMapping::read(connection_, first, last, false);
    for (int key = first; key <= last; ++key) {
        const auto it = borrowed_.find(static_cast<Keycode>(key));
        if (!server.carriesOnly(static_cast<Keycode>(key),
                                it == borrowed_.end() ? 0 : it->second.keysym))
            return false;
    }
    return true;
}

// Forgets borrowed keycodes that no longer carry our keysym, without changing anything on the
// server.
void TypingKeys::reconcile() {
    if (borrowed_.empty())
        return;
    const ServerMapping server = ServerMapping::read(connection_, borrowed_.begin()->first,
                                                     borrowed_.rbegin()->first, false);
    std::erase_if(borrowed_,
                  [&](const auto& b) { return !server.carriesOnly(b.first, b.second.keysym); });
}

void TypingKeys::map(Keycode keycode, Keysym keysym) {
    // The same keysym without and with Shift, so a held Shift does not alter the character. A
    // keysym of 0 empties the key. The request is not flushed here.
    const xcb_keysym_t syms[2] = {keysym, keysym}; // as xlib::fakeKeyEvents maps them
    xcb_change_keyboard_mapping(connection_, 1, keycode, 2, syms);
}

void TypingPace::add(const std::vector<TypingKeys::Keystroke>& keystrokes) {
    waiting_.insert(waiting_.end(), keystrokes.begin(), keystrokes.end());
}

// A keystroke that needs a mapping can only open a batch, and only once the gap since the last
// batch has passed; those without one follow at once. From map A, b, map C, the first call gives A
// and b, and C comes gapMs_ later.
std::vector<TypingKeys::Keystroke> TypingPace::take(std::int64_t nowMs) {
    std::vector<TypingKeys::Keystroke> due;
    while (!waiting_.empty()) {
        if (waiting_.front().mapFirst && (!due.empty() || nowMs < lastSentMs_ + gapMs_))
            break;
        due.push_back(waiting_.front());
        waiting_.pop_front();
    }
    if (!due.empty())
        lastSentMs_ = nowMs;
    return due;
}

// A keystroke without a mapping is due already, so the time returned for it is that of the last
// batch. None means that nothing is waiting and no timer is needed.
std::optional<std::int64_t> TypingPace::nextDue() const {
    if (waiting_.empty())
        return std::nullopt;
    return waiting_.front().mapFirst ? lastSentMs_ + gapMs_ : lastSentMs_;
}

} // namespace gd::x11

/*
 * Puts a keyboard of the program's own on the seat through the virtual-keyboard protocol and
 * presses keys on it. create() builds a keymap, the constructor keeps its text and an xkb state,
 * and the text is uploaded before the first key. key() sends single keys of that keymap, remembers
 * which are held, and uploads the keymap again when it may have been replaced; type() swaps in a
 * throwaway keymap for one text and then puts the first one back. Keymaps are swapped only while
 * held_ is empty. Apart from the round trip in create(), nothing here flushes the connection.
 */
#include "virtual_keyboard.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include "keymap_subset.h"
#include "layout.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

constexpr std::uint32_t kEvdevOffset = 8; // xkb keycodes are evdev codes + 8

// Cut to 32 bits, the count wraps about every 49.7 days; only differences between times mean
// anything.
std::uint32_t nowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr std::uint32_t kFirstTypingKeycode = 9; // xkb keycode of the first character's key

// A keymap with one key per character, the character on its only level, and no modifiers.
std::optional<std::string> typingKeymap(std::u32string_view characters) {
    std::string codes, symbols;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const xkb_keysym_t keysym = xkb_utf32_to_keysym(characters[i]);
        char name[64];
        // One character without a named keysym fails the whole text, before any of it is typed.
        if (keysym == XKB_KEY_NoSymbol || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
            return std::nullopt;
        // For the characters "ab" this gives <C0> = 9 and <C1> = 10, each with its keysym's name
        // as the only symbol.
        const std::string key = "<C" + std::to_string(i) + ">";
        codes += "  " + key + " = " + std::to_string(kFirstTypingKeycode + i) + ";\n";
        symbols += "  key " + key + " { [ " + name + " ] };\n";
    }
    return "xkb_keymap {\n"
           "xkb_keycodes \"glyphdeck\" {\n  minimum = 8;\n  maximum = 255;\n" +
           codes +
           "};\n"
           "xkb_types \"glyphdeck\" { include \"basic\" };\n"
           "xkb_compatibility \"glyphdeck\" { include \"basic\" };\n"
           "xkb_symbols \"glyphdeck\" {\n" +
           symbols + "};\n};\n";
}

} // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::create(Connection& connection,
                                                         std::span<const std::uint32_t> keysyms) {
    if (!connection.virtualKeyboards() || !connection.seat())
        return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    // Without names xkbcommon takes its default layout, which the XKB_DEFAULT_ environment
    // variables can set.
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap && !keysyms.empty()) {
        const std::string subset = xkb::keymapSubset(keymap, keysyms);
        xkb_keymap_unref(keymap);
        keymap = xkb_keymap_new_from_string(context, subset.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                            XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    auto* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        connection.virtualKeyboards(), connection.seat());
    // Context and keymap belong to the keyboard from here on, so a failure below frees them
    // through its destructor.
    std::unique_ptr<VirtualKeyboard> self(new VirtualKeyboard(keyboard, context, keymap));
    // The compositor takes no key before it has a keymap.
    if (!self->uploadKeymap() || !connection.roundtrip())
        return nullptr;
    return self;
}

VirtualKeyboard::VirtualKeyboard(zwp_virtual_keyboard_v1* keyboard, xkb_context* context,
                                 xkb_keymap* keymap)
    : keyboard_(keyboard), context_(context), keymap_(keymap), state_(xkb_state_new(keymap)) {
    // The string is malloc'ed by xkbcommon and ours to free; an empty text in its place makes an
    // upload fail.
    char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    keymapText_ = text ? text : "";
    free(text);
}

VirtualKeyboard::~VirtualKeyboard() {
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool VirtualKeyboard::uploadKeymap(const std::string& text) {
    if (text.empty())
        return false;
    const int fd = memfd_create("glyphdeck-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    // The size sent includes the final NUL, as compositors expect of a text keymap.
    const std::size_t size = text.size() + 1;
    const char* data = text.c_str();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    // libwayland duplicated the descriptor when it queued the request, so ours can go before
    // anything is flushed.
    close(fd);
    return true;
}

std::uint32_t VirtualKeyboard::keycodeFor(std::uint32_t keysym) const {
    // Asked for every key event of a paste; the keymap never changes, so each keysym is looked
    // up across its keycodes once.
    const auto known = keycodes_.find(keysym);
    if (known != keycodes_.end())
        return known->second;
    return keycodes_[keysym] = xkb::Layout(keymap_, 0).firstLevelKey(keysym);
}

void VirtualKeyboard::key(std::uint32_t keycode, bool down) {
    // send() subtracts 8 from the keycode, so a smaller one would wrap round to a huge number.
    if (keycode < kEvdevOffset)
        return;
    // The order of the tests matters: keymapMayBeReplaced() marks the resets as seen, so it may be
    // asked only where an upload follows at once. Asked while a key is held, it would use up a
    // reset and leave the wrong keymap in place.
    if (down && held_.empty() && keymapMayBeReplaced())
        uploadKeymap();
    if (down)
        held_.insert(keycode);
    else if (held_.erase(keycode) == 0)
        return; // never pressed through us: a release would be somebody else's key
    send(keycode, down);
}

void VirtualKeyboard::followKeymapResets(std::function<std::uint64_t()> resets) {
    resets_ = std::move(resets);
    // Resets counted before this call are taken as seen; only later ones cause an upload.
    resetsSeen_ = resets_ ? resets_() : 0;
}

void VirtualKeyboard::restoreKeymap() {
    // Without a counter keymapMayBeReplaced() is true each time, and every call here would upload;
    // key() then does it alone, before a first press.
    if (resets_ && held_.empty() && keymapMayBeReplaced())
        uploadKeymap();
}

// Answers and marks as seen in one step. With 3 seen and a count of 5 it returns true once, so one
// upload covers both resets, and false until the count moves again.
bool VirtualKeyboard::keymapMayBeReplaced() {
    if (!resets_)
        return true;
    const std::uint64_t resets = resets_();
    const bool moved = resets != resetsSeen_;
    resetsSeen_ = resets;
    return moved;
}

void VirtualKeyboard::send(std::uint32_t keycode, bool down) {
    zwp_virtual_keyboard_v1_key(keyboard_, nowMs(), keycode - kEvdevOffset,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                     : WL_KEYBOARD_KEY_STATE_RELEASED);
    // The state takes the key in before the modifiers are read from it, so they include this key's
    // own effect: after Ctrl goes down, the depressed mask already holds Control when V is sent.
    // Its release clears the mask the same way.
    xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(
        keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
}

bool VirtualKeyboard::type(std::u32string_view text) {
    // With a key still held, its release would arrive under a keymap where that keycode is another
    // character.
    if (!held_.empty())
        return false;
    // Each character gets one key however often it occurs. At most 246 distinct ones pass the
    // limit below, on keycodes 9 to 254; a text with more is refused before anything is sent.
    std::u32string distinct;
    for (const char32_t c : text) {
        if (distinct.find(c) == std::u32string::npos)
            distinct += c;
    }
    // Keycodes stay below 256 for the X11 programs on XWayland.
    if (distinct.size() > 255 - kFirstTypingKeycode)
        return false;
    const std::optional<std::string> keymap = typingKeymap(distinct);
    if (!keymap || !uploadKeymap(*keymap))
        return false;
    // The compositor hands the keymap to the focused program before the keys that need it, so
    // the layout's own can follow at once.
    for (const char32_t c : text) {
        // For "aba", distinct is "ab" and the keycodes sent are 9, 10, 9.
        const auto keycode = kFirstTypingKeycode + static_cast<std::uint32_t>(distinct.find(c));
        send(keycode, true);
        send(keycode, false);
    }
    uploadKeymap();
    return true;
}

} // namespace gd::wayland

#include "virtual_keyboard.h"

#include <chrono>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

constexpr std::uint32_t kEvdevOffset = 8; // xkb keycodes are evdev codes + 8

std::uint32_t nowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::create(Connection& connection) {
    if (!connection.virtualKeyboards() || !connection.seat())
        return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    auto* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        connection.virtualKeyboards(), connection.seat());
    std::unique_ptr<VirtualKeyboard> self(new VirtualKeyboard(keyboard, context, keymap));
    // The compositor takes no key before it has a keymap.
    if (!self->uploadKeymap() || !connection.roundtrip())
        return nullptr;
    return self;
}

VirtualKeyboard::VirtualKeyboard(zwp_virtual_keyboard_v1* keyboard, xkb_context* context,
                                 xkb_keymap* keymap)
    : keyboard_(keyboard), context_(context), keymap_(keymap), state_(xkb_state_new(keymap)) {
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

bool VirtualKeyboard::uploadKeymap() {
    if (keymapText_.empty())
        return false;
    const int fd = memfd_create("glyphdeck-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    // The size sent includes the final NUL, as compositors expect of a text keymap.
    const std::size_t size = keymapText_.size() + 1;
    const char* data = keymapText_.c_str();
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
    close(fd);
    return true;
}

std::uint32_t VirtualKeyboard::keycodeFor(std::uint32_t keysym) const {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= last; ++code) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i) {
            if (syms[i] == keysym)
                return code;
        }
    }
    return 0;
}

void VirtualKeyboard::key(std::uint32_t keycode, bool down) {
    if (keycode < kEvdevOffset)
        return;
    if (down && held_.empty())
        uploadKeymap();
    if (down)
        held_.insert(keycode);
    else if (held_.erase(keycode) == 0)
        return; // never pressed through us: a release would be somebody else's key
    zwp_virtual_keyboard_v1_key(keyboard_, nowMs(), keycode - kEvdevOffset,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                     : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(
        keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
}

} // namespace gd::wayland

#include "fake_input_keyboard.h"

#include <wayland-client.h>

#include "fake-input-client.h"
#include "kwin_layout_index.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

constexpr std::uint32_t kEvdevOffset = 8; // xkb keycodes are evdev codes + 8

} // namespace

std::unique_ptr<FakeInputKeyboard> FakeInputKeyboard::create(Connection& connection, Keys keys) {
    if (!connection.fakeInput() || !connection.seat())
        return nullptr;
    std::unique_ptr<FakeInputKeyboard> self(new FakeInputKeyboard(connection));
    if (keys == Keys::OfCurrentLayout)
        self->layout_ = std::make_unique<KWinLayoutIndex>(nullptr);
    org_kde_kwin_fake_input_authenticate(connection.fakeInput(), "Glyphdeck",
                                         "types the keypad's characters with Ctrl+V");
    // The first brings the seat's keyboard (our device made it one), the second its keymap.
    if (!connection.roundtrip() || !connection.roundtrip())
        return nullptr;
    return self;
}

FakeInputKeyboard::FakeInputKeyboard(Connection& connection)
    : connection_(connection), keymap_(connection) {}

FakeInputKeyboard::~FakeInputKeyboard() {
    // A key left down would stay down for every program on the seat.
    for (std::uint32_t keycode : std::set<std::uint32_t>(held_))
        key(keycode, false);
    connection_.flush();
}

std::uint32_t FakeInputKeyboard::keycodeFor(std::uint32_t keysym) const {
    return keymap_.keycodeFor(keysym, layout_ ? layout_->current() : 0);
}

void FakeInputKeyboard::key(std::uint32_t keycode, bool down) {
    if (keycode < kEvdevOffset)
        return;
    if (down)
        held_.insert(keycode);
    else if (held_.erase(keycode) == 0)
        return; // never pressed through us: a release would be somebody else's key
    org_kde_kwin_fake_input_keyboard_key(connection_.fakeInput(), keycode - kEvdevOffset,
                                         down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                              : WL_KEYBOARD_KEY_STATE_RELEASED);
}

} // namespace gd::wayland

#include "seat_layout.h"

#include <xkbcommon/xkbcommon.h>

#include "event_pump.h"
#include "kwin_layout_index.h"
#include "seat_keymap.h"
#include "shortcut_key.h"
#include "wayland_connection.h"

namespace gd::wayland {

SeatLayout::SeatLayout() = default;
SeatLayout::~SeatLayout() = default;

std::shared_ptr<SeatLayout> SeatLayout::open() {
    std::shared_ptr<SeatLayout> self(new SeatLayout);
    self->connection_ = Connection::open();
    if (!self->connection_ || !self->connection_->seat())
        return nullptr;
    SeatLayout* raw = self.get();
    self->keymap_ = std::make_unique<SeatKeymap>(*self->connection_, [raw] {
        if (raw->index_) // a new keymap after the first: its layouts may differ
            raw->index_->refresh();
        raw->changed();
    });
    // The first round trip brings the seat's keyboard, the second its keymap.
    if (!self->connection_->roundtrip() || !self->connection_->roundtrip() ||
        !self->keymap_->known())
        return nullptr;
    self->index_ = std::make_unique<KWinLayoutIndex>([raw] { raw->changed(); });
    self->pump_ = std::make_unique<EventPump>(*self->connection_, nullptr, nullptr);
    return self;
}

int SeatLayout::shortcutKey(HotkeyModifiers modifiers, VirtualKey key) const {
    xkb_keymap* keymap = keymap_->keymap();
    const std::uint32_t told = index_ ? index_->current() : 0;
    // KWin may tell of a layout before the keymap that has it arrives here.
    const std::uint32_t layout = keymap && told < xkb_keymap_num_layouts(keymap) ? told : 0;
    return kglobalaccelKey(keymap, layout, modifiers, key);
}

void SeatLayout::changed() {
    if (changed_)
        changed_();
}

} // namespace gd::wayland

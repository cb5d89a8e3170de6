#include "seat_layout.h"

#include "event_pump.h"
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
    self->keymap_ = std::make_unique<SeatKeymap>(*self->connection_);
    // The first round trip brings the seat's keyboard, the second its keymap.
    if (!self->connection_->roundtrip() || !self->connection_->roundtrip() ||
        !self->keymap_->known())
        return nullptr;
    self->pump_ = std::make_unique<EventPump>(*self->connection_, nullptr, nullptr);
    return self;
}

int SeatLayout::shortcutKey(HotkeyModifiers modifiers, VirtualKey key) const {
    return kglobalaccelKey(keymap_->keymap(), modifiers, key);
}

} // namespace gd::wayland

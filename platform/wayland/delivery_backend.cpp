/*
 * Builds the delivery objects in order of dependency: connection, keyboard, clipboard, ports over
 * those three, then the pump that feeds them events. A failed step returns null with its reason,
 * and self releases whatever was already opened.
 */
#include "delivery_backend.h"

#include "data_control_clipboard.h"
#include "event_pump.h"
#include "virtual_keyboard.h"
#include "wayland_connection.h"

namespace gd::wayland {

std::unique_ptr<DeliveryBackend> DeliveryBackend::open(Hooks hooks, std::string& whyNot) {
    std::unique_ptr<DeliveryBackend> self(new DeliveryBackend);
    self->connection_ = Connection::open();
    if (!self->connection_) {
        whyNot = "no Wayland compositor answers";
        return nullptr;
    }
    Connection& connection = *self->connection_;
    if (!connection.seat()) {
        whyNot = "the compositor offers no seat";
        return nullptr;
    }
    self->keyboard_ = VirtualKeyboard::create(connection);
    if (!self->keyboard_) {
        whyNot = connection.virtualKeyboards()
                     ? "no keymap could be made for the virtual keyboard"
                     : "the compositor offers no virtual keyboard (zwp_virtual_keyboard_v1)";
        return nullptr;
    }
    self->clipboard_ = DataControlClipboard::create(connection, hooks.poke);
    if (!self->clipboard_) {
        whyNot = "the compositor offers no clipboard without focus (zwlr_data_control_v1)";
        return nullptr;
    }
    // poke has several users: the clipboard and the ports are handed hooks.poke itself, and this
    // copy is moved into the pump.
    std::function<void()> poke = hooks.poke;
    self->ports_ = std::make_unique<KeypadDeliveryPorts>(
        connection, *self->keyboard_, *self->clipboard_, std::move(hooks.keypadActive), hooks.poke,
        std::move(hooks.trace));
    self->pump_ = std::make_unique<EventPump>(connection, std::move(poke), std::move(hooks.lost));
    return self;
}

// Members go in reverse order of declaration, so the pump stops first and the connection, which
// the others refer to, goes last.
DeliveryBackend::~DeliveryBackend() = default;

DeliveryPorts& DeliveryBackend::ports() {
    return *ports_;
}

} // namespace gd::wayland

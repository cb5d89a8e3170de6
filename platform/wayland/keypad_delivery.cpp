/*
 * Joins a Delivery to its Wayland backend. The backend is opened first, because the delivery works
 * over its ports; afterwards captions go in through deliver, and the backend reports back through
 * the hooks.
 */
#include "keypad_delivery.h"

#include <QCoreApplication>

namespace gd::wayland {

std::unique_ptr<KeypadDelivery> KeypadDelivery::open(std::function<bool()> keypadActive,
                                                     KeypadDeliveryPorts::TraceSink trace,
                                                     DeliveryTiming timing, std::string& whyNot) {
    std::unique_ptr<KeypadDelivery> self(new KeypadDelivery);
    KeypadDelivery* raw = self.get();
    DeliveryBackend::Hooks hooks;
    // The hook is handed over before delivery_ exists, so a poke that comes earlier is dropped.
    hooks.poke = [raw] {
        if (raw->delivery_)
            raw->delivery_->poke();
    };
    hooks.keypadActive = std::move(keypadActive);
    hooks.lost = [trace] {
        if (trace)
            trace("wayland: the compositor went away");
        QCoreApplication::exit(1);
    };
    hooks.trace = trace;
    self->backend_ = DeliveryBackend::open(std::move(hooks), whyNot);
    if (!self->backend_)
        return nullptr;
    self->delivery_ = std::make_unique<Delivery>(self->backend_->ports(), timing);
    return self;
}

} // namespace gd::wayland

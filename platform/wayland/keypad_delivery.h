#pragma once
// A keypad's deliveries on a Wayland compositor that offers a virtual keyboard and
// data-control: the core's delivery over the Wayland delivery ports, chosen by what the
// compositor offers, whatever Qt itself runs on (a keypad on XWayland types into native
// Wayland windows this way too).
#include <functional>
#include <memory>
#include <string>

#include "delivery.h"
#include "delivery_backend.h"

namespace gd::wayland {

class KeypadDelivery {
  public:
    // Null, with the reason in whyNot, where the compositor lacks what it needs.
    static std::unique_ptr<KeypadDelivery> open(std::function<bool()> keypadActive,
                                                KeypadDeliveryPorts::TraceSink trace,
                                                DeliveryTiming timing, std::string& whyNot);

    void deliver(const std::u16string& caption) { delivery_->click(caption); }

  private:
    KeypadDelivery() = default;

    std::unique_ptr<DeliveryBackend> backend_;
    std::unique_ptr<Delivery> delivery_;
};

} // namespace gd::wayland

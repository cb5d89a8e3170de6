#pragma once
// Everything a keypad needs to deliver on a Wayland compositor, opened once for the program's
// life: our connection, its event pump, the virtual keyboard, the data-control clipboard and
// the delivery ports over them.
#include <functional>
#include <memory>
#include <string>

#include "keypad_delivery_ports.h"

namespace gd::wayland {

class Connection;
class DataControlClipboard;
class EventPump;
class VirtualKeyboard;

class DeliveryBackend {
  public:
    struct Hooks {
        std::function<void()> poke;           // something a delivery may wait for has happened
        std::function<bool()> keypadActive;   // the keypad window holds the keyboard focus
        std::function<void()> lost;           // the compositor went away
        KeypadDeliveryPorts::TraceSink trace; // empty: no trace
    };

    // Null, with the reason in whyNot, when there is no compositor or it lacks a virtual
    // keyboard or data-control.
    static std::unique_ptr<DeliveryBackend> open(Hooks hooks, std::string& whyNot);
    ~DeliveryBackend();

    DeliveryPorts& ports();
    Connection& connection() { return *connection_; }

  private:
    DeliveryBackend() = default;

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<VirtualKeyboard> keyboard_;
    std::unique_ptr<DataControlClipboard> clipboard_;
    std::unique_ptr<KeypadDeliveryPorts> ports_;
    std::unique_ptr<EventPump> pump_;
};

} // namespace gd::wayland

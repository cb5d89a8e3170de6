#include "wayland_delivery_choice.h"

#include <QCoreApplication>
#include <QWidget>

#include "keypad_delivery_ports.h"

namespace gd {

x11::DeliveryPortsFactory waylandDeliveryPorts(QWidget& window, std::string& whyNotOut,
                                               wayland::WindowFocus* windows) {
    return [&window, &whyNotOut, windows](
               std::function<void()> poke,
               std::function<void(std::string_view)> trace) -> std::unique_ptr<DeliveryPorts> {
        std::string whyNot;
        auto ports = wayland::KeypadDeliveryPorts::open(
            {std::move(poke), [&window] { return window.isActiveWindow(); },
             [] { QCoreApplication::exit(1); }, trace, windows},
            whyNot);
        if (!ports) {
            trace("wayland: " + whyNot);
            whyNotOut = whyNot;
        }
        return ports;
    };
}

} // namespace gd

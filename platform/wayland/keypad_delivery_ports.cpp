#include "keypad_delivery_ports.h"

#include <algorithm>
#include <chrono>

#include "data_control_clipboard.h"
#include "utf.h"
#include "wayland_connection.h"

namespace gd::wayland {

KeypadDeliveryPorts::KeypadDeliveryPorts(Connection& connection, VirtualKeyboard& keyboard,
                                         DataControlClipboard& clipboard,
                                         std::function<bool()> keypadActive,
                                         std::function<void()> poke, TraceSink trace)
    : connection_(connection), clipboard_(clipboard), injector_(connection, keyboard),
      keypadActive_(std::move(keypadActive)), trace_(std::move(trace)) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, std::move(poke));
}

void KeypadDeliveryPorts::copyStaging() {
    // Always a text, even an empty one: a key without text must not paste what the clipboard
    // held before.
    clipboard_.setText(toUtf8(selected_));
    connection_.flush();
}

bool KeypadDeliveryPorts::clipboardFetched() const {
    return clipboard_.fetched();
}

std::int64_t KeypadDeliveryPorts::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void KeypadDeliveryPorts::wakeAt(std::int64_t deadlineMs) {
    wake_.start(static_cast<int>(std::max<std::int64_t>(0, deadlineMs - nowMs())));
}

void KeypadDeliveryPorts::trace(std::string_view step) {
    if (trace_)
        trace_(step);
}

} // namespace gd::wayland

/*
 * Ties the Wayland socket to Qt's event loop: each time it turns readable, events are dispatched,
 * waiting requests flushed and the owner called.
 */
#include "event_pump.h"

#include "wayland_connection.h"

namespace gd::wayland {

EventPump::EventPump(Connection& connection, std::function<void()> afterDispatch,
                     std::function<void()> lost)
    : connection_(connection), notifier_(connection.fd(), QSocketNotifier::Read),
      afterDispatch_(std::move(afterDispatch)), lost_(std::move(lost)) {
    connect(&notifier_, &QSocketNotifier::activated, this, &EventPump::readable);
    // Requests queued before the pump existed go out now; otherwise they could wait for an event
    // that never comes.
    connection_.flush();
}

void EventPump::readable() {
    if (!connection_.readAndDispatch()) {
        // A broken socket can stay readable and would fire again and again.
        notifier_.setEnabled(false);
        if (lost_)
            lost_();
        return;
    }
    connection_.flush();
    if (afterDispatch_)
        afterDispatch_();
}

std::unique_ptr<EventPump> followWindowList(Connection& connection, std::function<void()> changed,
                                            std::string& whyNot) {
    if (!connection.roundtrip() || !connection.roundtrip()) {
        whyNot = "the compositor went away";
        return nullptr;
    }
    // The pump starts after the round trips, so changed does not run for the windows they brought.
    return std::make_unique<EventPump>(
        connection,
        [changed = std::move(changed)] {
            if (changed)
                changed();
        },
        [] {});
}

} // namespace gd::wayland

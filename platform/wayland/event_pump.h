#pragma once
// Runs our Wayland connection inside Qt's event loop: reads and dispatches whenever the socket
// has something, and tells the owner when the compositor has gone.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

namespace gd::wayland {

class Connection;

class EventPump final : public QObject {
    Q_OBJECT
  public:
    // afterDispatch runs after every batch of events (a delivery may be waiting for one);
    // lost runs once when the connection breaks.
    EventPump(Connection& connection, std::function<void()> afterDispatch,
              std::function<void()> lost);

  private:
    void readable();

    Connection& connection_;
    QSocketNotifier notifier_;
    std::function<void()> afterDispatch_;
    std::function<void()> lost_;
};

// A list of windows the compositor sends on a connection of our own, its listener just added:
// the first round trip brings the windows there are, the second their state; the events after
// them are read as they come, changed (where given) running after each batch. Null, with the
// reason in whyNot, when the compositor went away meanwhile. Losing the connection is told by
// the delivery's own.
std::unique_ptr<EventPump> followWindowList(Connection& connection, std::function<void()> changed,
                                            std::string& whyNot);

} // namespace gd::wayland

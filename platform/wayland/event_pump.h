#pragma once
// Runs our Wayland connection inside Qt's event loop: reads and dispatches whenever the socket
// has something, and tells the owner when the compositor has gone.
#include <QObject>
#include <QSocketNotifier>
#include <functional>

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

} // namespace gd::wayland

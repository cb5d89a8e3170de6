/*
 * Turns termination signals into a normal quit through a socket pair. The handler writes one byte
 * to one end, a notifier on the other end wakes the Qt event loop, and its slot calls quit there,
 * outside signal context. The descriptor pair is the state the two sides share, so it is created
 * before any handler is installed.
 */
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace gd::x11 {
namespace {

int wakeFds[2] = {-1, -1}; // the handler writes to the first, the event loop reads the second

void wakeTheLoop(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[0], &byte, 1);
}

} // namespace

void quitOnTerminationSignals() {
    // The descriptors start at -1, so a second call finds them set and returns. If no pair can be
    // made, the signals keep their previous action.
    if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        // The byte has to be taken out: while it is unread, the descriptor stays readable and the
        // notifier would fire again.
        [[maybe_unused]] const auto read = ::read(wakeFds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = wakeTheLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace gd::x11

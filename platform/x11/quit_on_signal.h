#pragma once
// SIGTERM, SIGINT and SIGHUP end the event loop, so that the program ends as it does when its
// window is closed: whatever it changed on the X server for a while (the keycodes mapped to type
// characters) is given back. A signal handler may do next to nothing, so it only wakes the loop.
namespace gd::x11 {

// Call once, after the application object exists.
void quitOnTerminationSignals();

} // namespace gd::x11

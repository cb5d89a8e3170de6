#pragma once
// SIGTERM, SIGINT and SIGHUP end the event loop instead of the process at once, so that the
// keypad lets go of what outlives it: KWin keeps a program's global shortcuts (and eats their
// keys) until the program gives them back, where X11 frees grabs with the connection, and the
// keycodes mapped for typing directly stay mapped on the X server until they are given back.
namespace gd::qt {

// Call once, after the application object exists.
void quitOnTermination();

} // namespace gd::qt

#pragma once
// The X11 front end in a Wayland session: it is told so from the environment and says what it
// cannot do there, once at start.
#include <QString>

namespace gd::x11 {

bool inWaylandSession();

// A box beside the keypad that the user closes when read; nothing outside a Wayland session.
void tellIfWaylandSession(const QString& caption, const QString& programName);

} // namespace gd::x11

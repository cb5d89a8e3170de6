#pragma once
// A Linux program in a Wayland session whose compositor cannot take its typing says once at
// start what does not work.
#include <QString>
#include <string>

namespace gd::wayland {

// A box beside the keypad that the user closes when read; nothing outside a Wayland session or
// where the compositor delivers (whyNot empty).
void tellIfWaylandSession(bool waylandSession, const QString& caption, const QString& programName,
                          const std::string& whyNot);

// The same box, shown at once.
void tellWaylandNotice(const QString& caption, const QString& programName,
                       const std::string& whyNot);

} // namespace gd::wayland

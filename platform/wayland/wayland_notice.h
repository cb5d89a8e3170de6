#pragma once
// A Linux program in a Wayland session: it is told so from the environment and, where the
// compositor cannot take its typing either, says once at start what does not work.
#include <QString>
#include <string>

namespace gd::wayland {

// A box beside the keypad that the user closes when read; nothing outside a Wayland session or
// where the compositor delivers (whyNot empty).
void tellIfWaylandSession(const QString& caption, const QString& programName,
                          const std::string& whyNot);

// The same box, shown at once.
void tellWaylandNotice(const QString& caption, const QString& programName,
                       const std::string& whyNot);

} // namespace gd::wayland

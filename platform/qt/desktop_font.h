#pragma once
// How much larger than designed the keypads are drawn, following the desktop's font.
#include <QRect>

#include "form_geometry.h"

namespace gd::qt {

// From the application font, which Qt takes from the desktop's settings.
double desktopFontScale();

inline QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

inline QRect scaledQRect(const QRect& r, double scale) {
    return toQRect(scaled(Rect{r.left(), r.top(), r.width(), r.height()}, scale));
}

} // namespace gd::qt

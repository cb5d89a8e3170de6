#include "desktop_font.h"

#include <QApplication>
#include <QFontInfo>

namespace gd::x11 {

double desktopFontScale() {
    // QFontInfo resolves a font given in pixels to points as well.
    return fontScale(QFontInfo(QApplication::font()).pointSizeF());
}

} // namespace gd::x11

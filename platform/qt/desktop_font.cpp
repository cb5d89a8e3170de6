#include "desktop_font.h"

#include <QApplication>
#include <QFontInfo>

namespace gd::qt {

double desktopFontScale() {
    // QFontInfo resolves a font given in pixels to points as well.
    return fontScale(QFontInfo(QApplication::font()).pointSizeF());
}

} // namespace gd::qt

#pragma once
// A style that hands out Qt's own standard icons for the menu bar's overflow arrow and the
// message boxes' buttons from pixels compiled into the program; every other icon comes from the
// base style. Qt reads those icons with image-format detection, which loads every image-format
// plugin, the SVG module and libjpeg while the first window is being built; decoding them as
// PNG still pages in libpng and zlib and scans the plugins.
#include <QProxyStyle>
#include <span>

#include "icon_pixels.h"

namespace gd::qt {

class BuiltInStandardIcons final : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Qt's images of those icons, compiled in by icon_pixels (standard_icon_pixels.cpp).
std::span<const IconImage> toolbarExtensionImages();
std::span<const IconImage> toolbarExtensionRtlImages();
std::span<const IconImage> okButtonImages();
std::span<const IconImage> yesButtonImages();
std::span<const IconImage> noButtonImages();
std::span<const IconImage> cancelButtonImages();

} // namespace gd::qt

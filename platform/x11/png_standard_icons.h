#pragma once
// A style that hands out Qt's own standard icons for the menu bar's overflow arrow and the
// message boxes' buttons, decoded directly as PNG; every other icon comes from the base style.
// Qt reads those icons with image-format detection, which loads every image-format plugin, the
// SVG module and libjpeg while the first window is being built.
#include <QProxyStyle>

namespace gd::x11 {

class PngStandardIcons final : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace gd::x11

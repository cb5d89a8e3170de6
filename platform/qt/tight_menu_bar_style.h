#pragma once
// The keypad's menu bar with tight items: the designed window is narrow, and all three menus must
// stay on the bar whatever style the desktop gives Qt. Done in a style rather than a style sheet,
// which would bring in Qt's style-sheet machinery (and its memory) for two numbers. The standard
// icons still come from the application's style.
#include <QProxyStyle>

namespace gd::qt {

class TightMenuBarStyle final : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace gd::qt

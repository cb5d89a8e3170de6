/*
 * Answers three style queries itself and leaves other metrics and sizes to the base proxy style.
 * Menu bar items get no spacing between them and a fixed padding instead of the desktop style's
 * own.
 */
#include "tight_menu_bar_style.h"

#include <QApplication>

namespace gd::qt {
namespace {

// Around each item's caption: 4 px left and right, 2 px above and below.
constexpr QSize kItemPadding(8, 4);

} // namespace

int TightMenuBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                   const QWidget* widget) const {
    if (metric == PM_MenuBarItemSpacing)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TightMenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                          const QSize& contents, const QWidget* widget) const {
    // Contents of 40 by 16 pixels make an item of 48 by 20.
    if (type == CT_MenuBarItem)
        return contents + kItemPadding;
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

QIcon TightMenuBarStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
    return QApplication::style()->standardIcon(icon, option, widget);
}

} // namespace gd::qt

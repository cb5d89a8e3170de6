/*
 * Serves the toolbar arrow and four dialog-button icons from compiled-in images, and passes other
 * requests on to the base style. Each request builds a new QIcon, and nothing is kept between
 * calls.
 */
#include "built_in_standard_icons.h"

#include <QGuiApplication>

namespace gd::qt {

QIcon BuiltInStandardIcons::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                         const QWidget* widget) const {
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        // The layout direction is read on each call, so a later change picks the other arrow.
        return iconFromImages(QGuiApplication::isRightToLeft() ? toolbarExtensionRtlImages()
                                                               : toolbarExtensionImages());
    case SP_DialogOkButton:
        return iconFromImages(okButtonImages());
    case SP_DialogYesButton:
        return iconFromImages(yesButtonImages());
    case SP_DialogNoButton:
        return iconFromImages(noButtonImages());
    case SP_DialogCancelButton:
        return iconFromImages(cancelButtonImages());
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

} // namespace gd::qt

/*
 * Answers a request for a standard icon in two stages: the switch picks a resource name and its
 * sizes, and pngIcon() gathers the pixmaps into one icon. Whatever leaves that icon null, an
 * unlisted request or files that could not be read, goes on to the base style.
 */
#include "png_standard_icons.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <initializer_list>

namespace gd::x11 {
namespace {

// Qt's icon files for the standard icons: NAME-SIZE.png.
QIcon pngIcon(const QString& name, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes) {
        // The second arg() fills the lowest place marker left, so "standardbutton-ok" and 16 end
        // in standardbutton-ok-16.png.
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                .arg(name)
                                .arg(size),
                            "png");
        // Without this the reader would treat "png" as a hint only and go on to probe other
        // formats.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // A size that fails to load is left out, and the others still serve.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

QIcon PngStandardIcons::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
    QIcon found;
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        found = pngIcon(QGuiApplication::isRightToLeft() ? QStringLiteral("toolbar-ext-h-rtl")
                                                         : QStringLiteral("toolbar-ext-h"),
                        {8, 16, 32});
        break;
    case SP_DialogOkButton:
        found = pngIcon(QStringLiteral("standardbutton-ok"), {16, 32, 128});
        break;
    case SP_DialogYesButton:
        found = pngIcon(QStringLiteral("standardbutton-yes"), {16, 32, 128});
        break;
    case SP_DialogNoButton:
        found = pngIcon(QStringLiteral("standardbutton-no"), {16, 32, 128});
        break;
    case SP_DialogCancelButton:
        found = pngIcon(QStringLiteral("standardbutton-cancel"), {16, 32, 128});
        break;
    default:
        break;
    }
    // Also the way out when Qt's resources lack these files, so the button keeps an icon if the
    // base style has one.
    return found.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : found;
}

} // namespace gd::x11

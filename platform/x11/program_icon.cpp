/*
 * Builds an icon from one PNG resource per size in kProgramIconSizes; unreadable sizes are
 * skipped, and the icon is null if none loads.
 */
#include "program_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace gd::x11 {

QIcon programIcon(const QString& name) {
    QIcon icon;
    for (int size : kProgramIconSizes) {
        QImageReader reader(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace gd::x11

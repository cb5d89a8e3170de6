/*
 * Builds a QIcon straight from raw pixel arrays, without decoding any image format.
 */
#include "icon_pixels.h"

#include <QImage>
#include <QPixmap>

namespace gd::qt {

QIcon iconFromImages(std::span<const IconImage> images) {
    QIcon icon;
    // Rows follow each other without padding: 16 pixels take 64 bytes. An empty span gives a null
    // icon.
    for (const IconImage& image : images)
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels),
                                                 image.width, image.height, image.width * 4,
                                                 QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

} // namespace gd::qt

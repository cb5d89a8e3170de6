#pragma once
// Icons compiled into the program as pixels, written by the icon_pixels build tool from PNG
// files. Decoding PNG at start-up pages in libpng and zlib and makes Qt scan its image-format
// plugins before the first window; these become pixmaps with a copy.
#include <QIcon>
#include <cstdint>
#include <span>

namespace gd::qt {

struct IconImage {
    int width;
    int height;
    const std::uint32_t* pixels; // premultiplied ARGB32, row by row
};

// One pixmap per image, each at its own size.
QIcon iconFromImages(std::span<const IconImage> images);

} // namespace gd::qt

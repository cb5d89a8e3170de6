#pragma once
#include <QIcon>
#include <QString>

namespace gd::x11 {

// The program's icon from its PNG resources ":/icons/NAME-SIZE.png". Decoded directly as PNG:
// going through QIcon::addFile loads the icon-engine and image-format plugins at start-up.
QIcon programIcon(const QString& name);

} // namespace gd::x11

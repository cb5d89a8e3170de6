#pragma once
#include <QIcon>
#include <QString>
#include <array>

namespace gd::x11 {

// Title bars, task switchers and tray hosts draw the icon at most this large. Every size given
// to Qt goes into each top-level window's _NET_WM_ICON before it maps, and the window manager
// reads it back: with 128 and 256 pixels that was 363 KB per window, sent twice.
inline constexpr std::array kProgramIconSizes{16, 22, 24, 32, 48, 64};

// The program's icon from its PNG resources ":/icons/NAME-SIZE.png". Decoded directly as PNG:
// going through QIcon::addFile loads the icon-engine and image-format plugins at start-up.
QIcon programIcon(const QString& name);

} // namespace gd::x11

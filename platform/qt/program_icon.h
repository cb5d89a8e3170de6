#pragma once
#include <QIcon>
#include <array>
#include <span>

#include "icon_pixels.h"

namespace gd::qt {

// Title bars, task switchers and tray hosts draw the icon at most this large. Every size given
// to Qt goes into each top-level window's _NET_WM_ICON before it maps, and the window manager
// reads it back: with 128 and 256 pixels that was 363 KB per window, sent twice.
inline constexpr std::array kProgramIconSizes{16, 22, 24, 32, 48, 64};

// The program's icon in kProgramIconSizes, compiled into each program from its PNG files
// (gd_program_icon_pixels in CMake).
std::span<const IconImage> programIconImages();

inline QIcon programIcon() {
    return iconFromImages(programIconImages());
}

} // namespace gd::qt

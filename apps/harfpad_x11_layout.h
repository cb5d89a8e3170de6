#pragma once
// harfpad's form description as a Qt keypad layout, and its icon.
#include <QIcon>

#include "keypad_window.h"

namespace gd::harfpad {

x11::KeypadLayout qtLayout();
QIcon icon(); // from the resources linked into the program

} // namespace gd::harfpad

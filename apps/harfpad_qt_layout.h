#pragma once
// harfpad's form description as a Qt keypad layout.
#include <QIcon>

#include "keypad_window.h"

namespace gd::harfpad {

qt::KeypadLayout qtLayout();

} // namespace gd::harfpad

#pragma once
// Qt's Wayland plugin asks the compositor, through xdg-activation, to activate a window: each time
// the focus moves to it or within it (Qt 6.4 and later), and each time it is shown after the user
// used one of the program's windows (Qt 6.6 and later: glyphdeck's window after its start-up
// box). Each request travels through the event loop and KWin's answer, and KWin grants it to a
// program listed for its window management. A keypad gives the focus back to the user's window
// as soon as one of its keys is clicked; a request that comes after takes the focus back, and
// with it the paste.
class QWidget;

namespace gd::wayland {

// Leaves the focus where the compositor put it: cuts the plugin's request on a change of focus,
// and has the keypad's window shown without one. Explicit requests (QWidget::activateWindow)
// still go out. Nothing off Wayland.
void keepFocusWhereTheCompositorPutIt(QWidget& window);

} // namespace gd::wayland

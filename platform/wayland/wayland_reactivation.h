#pragma once
// Qt's Wayland plugin (6.4) asks the compositor, through xdg-activation, to activate the focused
// window each time the focus moves to it or within it, a request that travels through the event
// loop and KWin's answer. A keypad gives the focus back to the user's window as soon as one of its
// keys is clicked; the plugin's request then comes after, and KWin grants it to a program listed
// for its window management: the keypad took the focus back, and with it the paste.
namespace gd::wayland {

// Leaves the focus where the compositor put it: cuts the plugin's request on a change of focus.
// Explicit requests (QWidget::activateWindow) still go out. Nothing off Wayland.
void keepFocusWhereTheCompositorPutIt();

} // namespace gd::wayland

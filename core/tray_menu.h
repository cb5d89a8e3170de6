#pragma once
// The icon's menu on tray hosts that keep the right click for themselves.
#include <span>

#include "tray.h"

namespace gd {

// How the desktop's tray host passes clicks on the icon on.
enum class TrayHost {
    Embedding,      // the icon is the program's own window (XEmbed, the Windows notification
                    // area): every click reaches the program
    StatusNotifier, // the host draws the icon over D-Bus and opens a menu on a right click
};

// Whether a right click on the icon reaches the program, so that it can hide the window.
bool trayHostDeliversRightClick(TrayHost host);

enum class TrayCommand { Show, Hide };

struct TrayMenuItem {
    const char* text;
    TrayCommand command;
};

// None where the right click hides the window, else "Show" and "Hide": a menu there would
// open on the right click as well and stand in the way.
std::span<const TrayMenuItem> trayMenu(TrayHost host);

// Show does what a left click does, Hide what a right click does.
void TrayMenuChoice(TrayCommand command, TrayWindow& window);

} // namespace gd

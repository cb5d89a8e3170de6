/*
 * Decides by tray host whether the icon needs a menu, and replays a menu choice as the matching
 * button message, so that TrayMessage alone decides what happens to the window.
 */
#include "tray_menu.h"

namespace gd {

bool trayHostDeliversRightClick(TrayHost host) {
    return host == TrayHost::Embedding;
}

std::span<const TrayMenuItem> trayMenu(TrayHost host) {
    // Static because the returned span still points into the array after the call.
    static constexpr TrayMenuItem showAndHide[] = {{"Show", TrayCommand::Show},
                                                   {"Hide", TrayCommand::Hide}};
    if (trayHostDeliversRightClick(host))
        return {};
    return showAndHide;
}

void TrayMenuChoice(TrayCommand command, TrayWindow& window) {
    TrayMessage(command == TrayCommand::Show ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, window);
}

} // namespace gd

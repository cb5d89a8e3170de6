/*
 * Cuts the title to fit the icon's tip and turns button-down messages into calls on the window.
 */
#include "tray.h"

namespace gd {

std::string trayTip(const std::string& applicationTitle) {
    // 64 - 1 = 63 leaves room for the NUL.
    return applicationTitle.substr(0, TrayRecordValues::tipCapacity - 1);
}

void TrayMessage(std::uint32_t lParam, TrayWindow& window) {
    if (lParam == WM_LBUTTONDOWN)
        window.showAndRaise();
    else if (lParam == WM_RBUTTONDOWN)
        window.hide();
}

} // namespace gd

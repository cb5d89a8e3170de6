#include "tray_icon.h"

#include <QWidget>

namespace gd::x11 {

std::uint32_t trayMouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONDOWN;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONDOWN;
    case QSystemTrayIcon::Unknown:
        break;
    }
    // An unknown reason is passed on as a mere mouse move, not as a click.
    return WM_MOUSEMOVE;
}

void KeypadTrayWindow::showAndRaise() {
    window_.show();
    window_.raise();
}

void KeypadTrayWindow::hide() {
    window_.hide();
}

TrayIcon::TrayIcon(QWidget& window, const QIcon& icon, const QString& applicationTitle)
    : window_(window), icon_(icon) {
    icon_.setToolTip(QString::fromStdString(trayTip(applicationTitle.toStdString())));
    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         TrayMessage(trayMouseMessage(reason), window_);
                     });
}

bool TrayIcon::add() {
    icon_.show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::remove() {
    icon_.hide();
}

} // namespace gd::x11

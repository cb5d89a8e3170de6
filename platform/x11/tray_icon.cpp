#include "tray_icon.h"

#include <QTimer>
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
    : window_(window), image_(icon),
      tip_(QString::fromStdString(trayTip(applicationTitle.toStdString()))) {}

bool TrayIcon::add() {
    wanted_ = true;
    QTimer::singleShot(0, &pending_, [this] { show(); });
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::remove() {
    wanted_ = false;
    if (icon_)
        icon_->hide();
}

void TrayIcon::show() {
    if (!wanted_)
        return;
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>(image_);
        icon_->setToolTip(tip_);
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             TrayMessage(trayMouseMessage(reason), window_);
                         });
    }
    icon_->show();
}

} // namespace gd::x11

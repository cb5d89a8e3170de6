/*
 * Ties Qt's tray icon to the core's tray logic. add() notes that the icon is wanted and queues
 * show(), which makes the icon, its click handler and its menu the first time and afterwards only
 * shows it; remove() takes the wish back and hides it. Clicks and menu choices go to the core
 * together with a wrapper through which it can show, raise or hide the window.
 */
#include "tray_icon.h"

#include <QTimer>
#include <QWidget>

namespace gd::qt {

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
    // A reason without a button of its own counts as a mere mouse move.
    return WM_MOUSEMOVE;
}

void KeypadTrayWindow::showAndRaise() {
    window_.show();
    window_.raise();
}

void KeypadTrayWindow::hide() {
    window_.hide();
}

TrayIcon::TrayIcon(QWidget& window, const QIcon& icon, const QString& applicationTitle,
                   std::function<TrayHost()> findHost)
    : window_(window), image_(icon),
      tip_(QString::fromStdString(trayTip(applicationTitle.toStdString()))),
      findHost_(std::move(findHost)) {}

bool TrayIcon::add() {
    wanted_ = true;
    // Qt looks at the session bus once, when first asked whether there is a tray, and keeps to
    // that host for the run: so do we.
    if (!host_)
        host_ = findHost_();
    QTimer::singleShot(0, &pending_, [this] { show(); });
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::remove() {
    wanted_ = false;
    if (icon_)
        icon_->hide();
}

void TrayIcon::show() {
    // remove() may have been called between add() and this queued call.
    if (!wanted_)
        return;
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>(image_);
        icon_->setToolTip(tip_);
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             TrayMessage(trayMouseMessage(reason), window_);
                         });
        addMenu();
    }
    icon_->show();
}

void TrayIcon::addMenu() {
    const auto items = trayMenu(host_.value_or(TrayHost::Embedding));
    // Without items the icon gets no context menu, and menu() gives null.
    if (items.empty())
        return;
    for (const auto& item : items) {
        const auto command = item.command;
        QObject::connect(menu_.addAction(QString::fromUtf8(item.text)), &QAction::triggered,
                         [this, command] { TrayMenuChoice(command, window_); });
    }
    icon_->setContextMenu(&menu_);
}

} // namespace gd::qt

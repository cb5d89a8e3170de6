#pragma once
// The keypad's notification-area icon: Qt's activation reasons become the mouse messages that
// the core's TrayMessage decides on. The tip is the application title; a menu only on hosts
// that keep the right click for themselves.
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "session_ports.h"
#include "tray.h"
#include "tray_host.h"

class QWidget;

namespace gd::qt {

// The mouse message a click on the icon stands for.
std::uint32_t trayMouseMessage(QSystemTrayIcon::ActivationReason reason);

class KeypadTrayWindow final : public TrayWindow {
  public:
    explicit KeypadTrayWindow(QWidget& window) : window_(window) {}
    void showAndRaise() override;
    void hide() override;

  private:
    QWidget& window_;
};

class TrayIcon final : public TrayPort {
  public:
    TrayIcon(QWidget& window, const QIcon& icon, const QString& applicationTitle,
             std::function<TrayHost()> findHost = desktopTrayHost);
    // Says at once whether the desktop has a tray; the icon is made and shown on the event
    // loop's next pass, after the window's first frame, for making it creates a native window
    // and sends the image. Without a tray host nothing shows, and the window is left as it is.
    bool add() override;
    void remove() override;
    bool visible() const { return icon_ && icon_->isVisible(); }
    const QMenu* menu() const { return icon_ ? icon_->contextMenu() : nullptr; }

  private:
    void show();
    void addMenu();

    KeypadTrayWindow window_;
    QIcon image_;
    QString tip_;
    std::function<TrayHost()> findHost_;
    std::optional<TrayHost> host_;          // found at the first add
    QMenu menu_;                            // outlives the icon that shows it
    std::unique_ptr<QSystemTrayIcon> icon_; // made when first shown
    bool wanted_ = false;
    QObject pending_; // a show still to come goes with the icon
};

} // namespace gd::qt

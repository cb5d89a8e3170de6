#pragma once
// The keypad's notification-area icon: Qt's activation reasons become the mouse messages that
// the core's TrayMessage decides on. No menu; the tip is the application title.
#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>

#include "session_ports.h"
#include "tray.h"

class QWidget;

namespace gd::x11 {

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
    TrayIcon(QWidget& window, const QIcon& icon, const QString& applicationTitle);
    // Says at once whether the desktop has a tray; the icon is made and shown on the event
    // loop's next pass, after the window's first frame, for making it creates a native window
    // and sends the image. Without a tray host nothing shows, and the window is left as it is.
    bool add() override;
    void remove() override;
    bool visible() const { return icon_ && icon_->isVisible(); }

  private:
    void show();

    KeypadTrayWindow window_;
    QIcon image_;
    QString tip_;
    std::unique_ptr<QSystemTrayIcon> icon_; // made when first shown
    bool wanted_ = false;
    QObject pending_; // a show still to come goes with the icon
};

} // namespace gd::x11

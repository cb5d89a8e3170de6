#pragma once
// The keypad's notification-area icon: Qt's activation reasons become the mouse messages that
// the core's TrayMessage decides on. No menu; the tip is the application title.
#include <QSystemTrayIcon>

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
    // Without a tray host nothing shows, and the window is left as it is.
    bool add() override;
    void remove() override;
    bool visible() const { return icon_.isVisible(); }

  private:
    KeypadTrayWindow window_;
    QSystemTrayIcon icon_;
};

} // namespace gd::x11

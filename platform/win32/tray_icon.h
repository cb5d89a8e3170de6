#pragma once
// The notification-area icon: the first-form NOTIFYICONDATAA, added once and removed once with
// the same record. Its mouse messages come back to the window as the core's callback message.
#include <optional>
#include <string>

#include "session_ports.h"
#include "win32_api.h"

#include <shellapi.h>

namespace gd::win32 {

class TrayIcon {
  public:
    TrayIcon(HWND window, HICON icon, const std::string& tip);
    ~TrayIcon(); // removes the icon when it is still there
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    bool added() const { return added_; }
    void remove();
    // Explorer restarted (or started late): its new notification area has none of our icons.
    void addAgain();

    const NOTIFYICONDATAA& record() const { return record_; }

  private:
    NOTIFYICONDATAA record_{};
    bool added_ = false;
};

// The icon as the keypad session adds and removes it; a restarted Explorer gets it again.
class KeypadTray final : public TrayPort {
  public:
    KeypadTray(HWND window, HICON icon, std::string tip)
        : window_(window), icon_(icon), tip_(std::move(tip)) {}
    bool add() override;
    void remove() override;
    void addAgain();

  private:
    HWND window_;
    HICON icon_;
    std::string tip_;
    std::optional<TrayIcon> tray_;
};

// The message by which a restarted Explorer asks every program for its icons again.
UINT taskbarCreatedMessage();

} // namespace gd::win32

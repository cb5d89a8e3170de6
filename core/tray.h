#pragma once
// The notification-area icon: the values of its record and what its clicks do.
#include <cstdint>
#include <string>

namespace gd {

inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;

inline constexpr std::uint32_t kTrayCallbackMessage = WM_USER + 1;

// Field values of the first-form (88-byte) NOTIFYICONDATAA the programs fill in.
struct TrayRecordValues {
    static constexpr std::uint32_t cbSize = 88;
    static constexpr std::uint32_t uID = 0;
    static constexpr std::uint32_t uFlags = 7; // NIF_MESSAGE | NIF_ICON | NIF_TIP
    static constexpr std::uint32_t uCallbackMessage = kTrayCallbackMessage;
    static constexpr std::size_t tipCapacity = 64; // bytes, NUL included
};

// The tip as stored in szTip: the title cut to 63 bytes.
std::string trayTip(const std::string& applicationTitle);

class TrayWindow {
  public:
    virtual ~TrayWindow() = default;
    virtual void showAndRaise() = 0; // visible, then to the top
    virtual void hide() = 0;
};

// Left button down shows and raises, right button down hides, anything else does nothing.
void TrayMessage(std::uint32_t lParam, TrayWindow& window);

} // namespace gd

#pragma once
// KWin's list of windows (org_kde_plasma_window_management): which window is active, which was
// active before the keypad, and a way to activate one. A keypad clicked on KWin takes the focus;
// with this it gives the focus back to the window the user was typing in before it pastes, as
// on X11 and through sway's IPC. KWin offers the interface only to a program that a .desktop
// entry lists, at its own path, with X-KDE-Wayland-Interfaces=org_kde_plasma_window_management.
//
// A connection of its own, pumped in Qt's event loop: the window events come whatever the
// delivery's connection is doing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "window_focus.h"

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

namespace gd::wayland {

class Connection;
class EventPump;

class PlasmaWindows final : public WindowFocus {
  public:
    // Null, with the reason in whyNot, where no compositor answers or it does not offer this
    // program its window management. focusChanged runs whenever active() may have changed.
    static std::unique_ptr<PlasmaWindows> open(std::function<void()> focusChanged,
                                               std::string& whyNot);
    ~PlasmaWindows() override;
    PlasmaWindows(const PlasmaWindows&) = delete;
    PlasmaWindows& operator=(const PlasmaWindows&) = delete;

    WindowHandle active() const override { return active_; }
    WindowHandle previous() const override { return previous_; }
    void activate(WindowHandle window) override;

    // For the protocol's listeners: what a window's events have told so far.
    struct Window {
        PlasmaWindows* owner;
        WindowHandle handle;
        org_kde_plasma_window* proxy = nullptr;
        std::uint32_t state = 0;
        std::int64_t pid = -1; // -1 until told
        bool complete = false; // its initial state has all come
    };
    static void onWindow(void* data, org_kde_plasma_window_management* manager, std::uint32_t id,
                         const char* uuid);
    void changed(Window& window);
    void unmapped(Window& window);

  private:
    explicit PlasmaWindows(std::function<void()> focusChanged);
    // Asks KWin to activate the window, unless it is gone.
    void requestActive(WindowHandle handle);

    std::function<void()> focusChanged_;
    std::unique_ptr<Connection> connection_;
    org_kde_plasma_window_management* manager_ = nullptr;
    std::map<WindowHandle, std::unique_ptr<Window>> windows_;
    WindowHandle nextHandle_ = 1;
    std::unique_ptr<EventPump> pump_;
    WindowHandle active_ = 0;
    WindowHandle previous_ = 0;
};

} // namespace gd::wayland

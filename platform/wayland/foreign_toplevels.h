#pragma once
// The toplevel windows a wlroots compositor lists (zwlr_foreign_toplevel_manager_v1; labwc,
// and sway, which the keypads reach through its IPC instead): which is activated, which was
// before the keypad, and a way to activate one with our seat. A keypad clicked there takes the
// focus; with this it gives the focus back to the window the user was typing in before it
// pastes, where it would otherwise switch back with a synthesized Alt+Tab.
//
// The list tells no process, so the keypad's own windows are known by their app id, the
// program's name (Qt's desktop file name). A connection of its own, pumped in Qt's event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "window_focus.h"

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace gd::wayland {

class Connection;
class EventPump;

class ForeignToplevels final : public WindowFocus {
  public:
    // Null where no compositor answers or it lists no toplevels; whyNot then says why, except
    // on KWin, which lists its windows another way (PlasmaWindows tells why that failed).
    // ownAppId: the app id of the program's own windows. focusChanged runs whenever active()
    // may have changed.
    static std::unique_ptr<ForeignToplevels>
    open(std::string ownAppId, std::function<void()> focusChanged, std::string& whyNot);
    // Whether open() would find a list here: for --check-hotkeys, which runs no event loop.
    static bool offered();
    ~ForeignToplevels() override;
    ForeignToplevels(const ForeignToplevels&) = delete;
    ForeignToplevels& operator=(const ForeignToplevels&) = delete;

    WindowHandle active() const override { return active_; }
    WindowHandle previous() const override { return previous_; }
    void activate(WindowHandle window) override;

    // For the protocol's listeners: what a toplevel's events have told, and what they tell until
    // the next done event.
    struct Toplevel {
        ForeignToplevels* owner;
        WindowHandle handle;
        zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
        std::string appId;
        bool activated = false;
        bool pendingActivated = false;
    };
    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* proxy);
    void done(Toplevel& toplevel);
    void closed(Toplevel& toplevel);

  private:
    ForeignToplevels(std::string ownAppId, std::function<void()> focusChanged);
    // Whether the connection's compositor lists its toplevels to us (and the list is not turned
    // off); whyNot says why not.
    static bool usable(Connection& connection, std::string& whyNot);

    std::string ownAppId_;
    std::function<void()> focusChanged_;
    std::unique_ptr<Connection> connection_;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::map<WindowHandle, std::unique_ptr<Toplevel>> toplevels_;
    WindowHandle nextHandle_ = 1;
    std::unique_ptr<EventPump> pump_;
    WindowHandle active_ = 0;
    WindowHandle previous_ = 0;
};

} // namespace gd::wayland

#pragma once
// Our own connection to the Wayland compositor, beside whatever Qt uses for its windows, and
// what the compositor offers: the front end picks its ways by the globals it finds, never by
// the desktop's name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compositor_identity.h"

struct wl_callback;
struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_data_control_manager_v1;
struct org_kde_kwin_fake_input;

namespace gd::wayland {

struct Global {
    std::uint32_t name;
    std::string interface;
    std::uint32_t version;
};

class Connection {
  public:
    // Null when no compositor is announced (WAYLAND_DISPLAY unset) or none answers.
    static std::unique_ptr<Connection> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::vector<Global>& globals() const { return globals_; }
    bool offers(std::string_view interface) const;
    // Which compositor this is, from its globals and the session's environment (KWin hides
    // some of its interfaces from programs not listed for them in a .desktop entry, not all).
    Compositor compositor() const;
    // A proxy of its own for the first global of interface's kind (to listen to its events from
    // the start), at most at version; null where none is offered.
    void* bindOwn(const wl_interface& interface, std::uint32_t version);

    // The first seat and the managers, null where the compositor does not offer them.
    wl_seat* seat() const { return seat_; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboards() const { return virtualKeyboards_; }
    zwlr_data_control_manager_v1* dataControl() const { return dataControl_; }
    // KWin's fake input: offered only to programs its .desktop entry lists it for.
    org_kde_kwin_fake_input* fakeInput() const { return fakeInput_; }

    int fd() const;
    // Sends what is queued; false once the connection is broken.
    bool flush();
    // Reads what the socket holds (call it when the socket is readable) and dispatches it.
    bool readAndDispatch();
    // Waits until the compositor has handled everything sent so far.
    bool roundtrip();
    // A callback whose done event comes once the compositor has handled everything sent before
    // it (wl_display.sync), without waiting; sent on the next flush.
    wl_callback* sync();

  private:
    explicit Connection(wl_display* display);
    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    wl_seat* seat_ = nullptr;
    zwp_virtual_keyboard_manager_v1* virtualKeyboards_ = nullptr;
    zwlr_data_control_manager_v1* dataControl_ = nullptr;
    org_kde_kwin_fake_input* fakeInput_ = nullptr;
};

} // namespace gd::wayland

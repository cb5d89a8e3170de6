#pragma once
// sway's IPC socket (SWAYSOCK): which window has the focus and which had it before the keypad,
// a way to give the focus back, and the bindings sway runs. A keypad clicked on sway takes the
// focus; with this it returns the focus to the window the user was typing in before it pastes,
// as on X11. And a binding whose command is a `nop` naming the keypad reaches it here at once,
// where an `exec --press` would start a whole process first.
//
// And sway gives every keyboard, a virtual one too, the keymap of its configuration when that
// changes: counted here, so that our virtual keyboard sends its own again only then.
//
// Two connections: one subscribed to window, binding, workspace and input events, read as they
// come; one for requests, each answered before the next is sent.
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "window_focus.h"

namespace gd::wayland {

class SwayIpc final : public WindowFocus {
  public:
    struct Hooks {
        std::function<void()> focusChanged;
        std::function<void(std::string_view command)> binding; // the command sway ran
        // sway reloaded, or a keyboard went away (another program's one-shot keyboard is done):
        // a moment when putting our keymap back delays nobody's keys.
        std::function<void()> keyboardsSettled;
    };

    // Null when SWAYSOCK is not set or sway does not answer on it.
    static std::unique_ptr<SwayIpc> connect(Hooks hooks);
    // Whether sway takes a connection on SWAYSOCK: for --check-hotkeys, which runs no event loop.
    static bool reachable();
    ~SwayIpc() override;

    // How many times sway may have replaced every keyboard's keymap with its configuration's: a
    // reload, or a keyboard's keymap or layout set. Events come in order, so a binding's
    // press is heard after what sway did before it.
    std::uint64_t keymapResets() const { return keymapResets_; }

    WindowHandle active() const override { return focused_; }
    WindowHandle previous() const override { return previous_; }
    void activate(WindowHandle window) override;

  private:
    struct Socket {
        int fd = -1;
        std::string pending; // bytes read that do not make a whole message yet
    };
    struct Message {
        std::uint32_t type;
        std::string payload;
    };

    explicit SwayIpc(Hooks hooks) : hooks_(std::move(hooks)) {}
    static bool send(const Socket& socket, std::uint32_t type, std::string_view payload);
    // The next whole message already read, if any.
    static bool take(Socket& socket, Message& message);
    std::optional<Message> request(std::uint32_t type, std::string_view payload);
    void readEvents();
    void handle(const Message& event);
    void settled();
    void focus(WindowHandle window, std::int64_t pid);

    Hooks hooks_;
    Socket events_;
    Socket requests_;
    std::unique_ptr<QSocketNotifier> notifier_;
    WindowHandle focused_ = 0;
    WindowHandle previous_ = 0;
    std::uint64_t keymapResets_ = 0;
};

} // namespace gd::wayland

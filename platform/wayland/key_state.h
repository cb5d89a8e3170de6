#pragma once
// Which modifiers the seat holds, from KWin's key states (org_kde_kwin_keystate): version 5
// names Shift, Control, Alt, Meta and AltGr as pressed, for the one keyboard state that KWin
// keeps for all keyboards, and sends them again whenever that state changes. KWin offers the
// interface only to a program whose .desktop entry lists org_kde_kwin_keystate in
// X-KDE-Wayland-Interfaces.
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "held_modifiers.h"

struct org_kde_kwin_keystate;
struct wl_callback;

namespace gd::wayland {

class Connection;

class KeyState final : public HeldModifiers {
  public:
    // Null where the compositor offers no version 5 to this program. The answers come in
    // through the connection's event pump, which pokes the delivery after each batch.
    static std::unique_ptr<KeyState> open(Connection& connection,
                                          std::function<void(std::string_view)> trace);
    ~KeyState() override;
    KeyState(const KeyState&) = delete;
    KeyState& operator=(const KeyState&) = delete;

    bool held() override;

  private:
    enum class State { Idle, Asked, Free, Held };

    KeyState(Connection& connection, org_kde_kwin_keystate* keystate,
             std::function<void(std::string_view)> trace);
    static void onStateChanged(void* data, org_kde_kwin_keystate*, std::uint32_t key,
                               std::uint32_t state);
    static void onAnswered(void* data, wl_callback* callback, std::uint32_t);
    void ask();

    Connection& connection_;
    org_kde_kwin_keystate* keystate_;
    std::function<void(std::string_view)> trace_;
    wl_callback* question_ = nullptr; // after a fetchStates: done once all its states came
    std::uint32_t pressed_ = 0;       // a bit for each key KWin names as pressed
    State state_ = State::Idle;
    bool lastHeld_ = false; // the last answer, for tracing only its changes
    QElapsedTimer answeredAt_;
};

} // namespace gd::wayland

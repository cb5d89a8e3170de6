#include "key_state.h"

#include <wayland-client.h>

#include "keystate-client.h"
#include "wayland_connection.h"

namespace gd::wayland {
namespace {

constexpr std::uint32_t kModifiersVersion = 5;
// The modifiers that would turn our Ctrl+V into another shortcut or another key's level. A held
// Control leaves it Ctrl+V; a latched or locked modifier is no key that the user will let go of.
constexpr std::uint32_t kHeldKeys =
    1u << ORG_KDE_KWIN_KEYSTATE_KEY_SHIFT | 1u << ORG_KDE_KWIN_KEYSTATE_KEY_ALT |
    1u << ORG_KDE_KWIN_KEYSTATE_KEY_META | 1u << ORG_KDE_KWIN_KEYSTATE_KEY_ALTGR;
// An answer older than this speaks of another moment.
constexpr int kAnswerFreshMs = 100;

} // namespace

std::unique_ptr<KeyState> KeyState::open(Connection& connection,
                                         std::function<void(std::string_view)> trace) {
    bool offered = false;
    for (const Global& global : connection.globals())
        offered |= global.interface == org_kde_kwin_keystate_interface.name &&
                   global.version >= kModifiersVersion;
    if (!offered)
        return nullptr;
    auto* keystate = static_cast<org_kde_kwin_keystate*>(
        connection.bindOwn(org_kde_kwin_keystate_interface, kModifiersVersion));
    if (!keystate)
        return nullptr;
    std::unique_ptr<KeyState> self(new KeyState(connection, keystate, std::move(trace)));
    static const org_kde_kwin_keystate_listener listener = {&KeyState::onStateChanged};
    org_kde_kwin_keystate_add_listener(keystate, &listener, self.get());
    return self;
}

KeyState::KeyState(Connection& connection, org_kde_kwin_keystate* keystate,
                   std::function<void(std::string_view)> trace)
    : connection_(connection), keystate_(keystate), trace_(std::move(trace)) {}

KeyState::~KeyState() {
    if (question_)
        wl_callback_destroy(question_);
    org_kde_kwin_keystate_destroy(keystate_);
}

bool KeyState::held() {
    if (state_ == State::Free && answeredAt_.hasExpired(kAnswerFreshMs))
        state_ = State::Idle;
    switch (state_) {
    case State::Idle:
        ask();
        return true;
    case State::Free:
        state_ = State::Idle;
        return false;
    case State::Asked:
    case State::Held: // until KWin tells of a change
        return true;
    }
    return true;
}

void KeyState::ask() {
    state_ = State::Asked;
    org_kde_kwin_keystate_fetchStates(keystate_);
    // KWin sends every state in answer at once: they have all come when the sync is done.
    static const wl_callback_listener listener = {&KeyState::onAnswered};
    question_ = connection_.sync();
    wl_callback_add_listener(question_, &listener, this);
}

void KeyState::onStateChanged(void* data, org_kde_kwin_keystate*, std::uint32_t key,
                              std::uint32_t state) {
    auto* self = static_cast<KeyState*>(data);
    if (key >= 32)
        return;
    const std::uint32_t bit = 1u << key;
    self->pressed_ =
        state == ORG_KDE_KWIN_KEYSTATE_STATE_PRESSED ? self->pressed_ | bit : self->pressed_ & ~bit;
    // Sent on its own, a state is a change: the next question gets the whole new state.
    if (self->state_ == State::Held)
        self->state_ = State::Idle;
}

void KeyState::onAnswered(void* data, wl_callback* callback, std::uint32_t) {
    auto* self = static_cast<KeyState*>(data);
    wl_callback_destroy(callback);
    self->question_ = nullptr;
    const bool held = (self->pressed_ & kHeldKeys) != 0;
    self->state_ = held ? State::Held : State::Free;
    self->answeredAt_.start();
    if (self->trace_ && held != self->lastHeld_)
        self->trace_(held ? "modifiers held" : "modifiers released");
    self->lastHeld_ = held;
}

} // namespace gd::wayland

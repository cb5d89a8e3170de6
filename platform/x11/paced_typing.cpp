#include "paced_typing.h"

#include <algorithm>

#include "x11_session.h"

namespace gd::x11 {
namespace {

// How often the keycodes are looked at again while keystrokes still wait to type on them.
constexpr int kRestoreRetryMs = 10;

} // namespace

PacedTyping::PacedTyping(X11Session& session, const qt::Trace& trace, std::function<void()> poke)
    : session_(session), trace_(trace) {
    pace_.setSingleShot(true);
    QObject::connect(&pace_, &QTimer::timeout, std::move(poke));
    restore_.setSingleShot(true);
    QObject::connect(&restore_, &QTimer::timeout, [this] {
        if (session_.typedKeysWait()) { // their keycodes are still to be typed
            restore_.start(std::max(session_.typingKeysKeptMs(), kRestoreRetryMs));
            return;
        }
        session_.restoreTypingKeys();
        trace_("typing keys given back");
    });
}

bool PacedTyping::type(const std::u16string& text, std::int64_t nowMs) {
    // Typing takes the server until the keys are sent, which asks about the modifiers again for
    // keys the pace holds back: the watch on key activity, with its connection of its own,
    // starts first.
    session_.keyActivity().setArmed(true);
    const bool typed = session_.typeText(text, nowMs);
    // Restarted by every text: the keycodes are given back only after a pause in the typing
    // (see TypingKeys), also when this text could not be typed after mapping some of them.
    restore_.start(session_.typingKeysKeptMs());
    return typed;
}

bool PacedTyping::due(std::int64_t nowMs) const {
    return session_.typedKeysDue(nowMs);
}

void PacedTyping::release(std::int64_t nowMs) {
    const auto [taken, next] = session_.takeTypedKeys(nowMs);
    if (next)
        pace_.start(static_cast<int>(std::max<std::int64_t>(*next - nowMs, 0)));
    else if (taken)
        trace_("typed keys sent");
}

} // namespace gd::x11

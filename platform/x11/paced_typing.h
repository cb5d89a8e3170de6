#pragma once
// Text typed on X11's spare keycodes at the pace a target can follow (see TypingKeys and
// TypingPace): keystrokes the pace holds back are due at their time, and the keycodes are given
// back once the typing has paused.
#include <QTimer>
#include <functional>
#include <string>

#include "trace.h"

namespace gd::x11 {

class X11Session;

class PacedTyping {
  public:
    // poke: the delivery looks again (held-back keystrokes are due).
    PacedTyping(X11Session& session, const qt::Trace& trace, std::function<void()> poke);

    // All or nothing, as DeliveryPorts::typeText.
    bool type(const std::u16string& text, std::int64_t nowMs);
    bool due(std::int64_t nowMs) const;
    // The due keystrokes are gathered, to go out with the next keys sent.
    void release(std::int64_t nowMs);

  private:
    X11Session& session_;
    const qt::Trace& trace_;
    QTimer pace_;    // when held-back keystrokes are due
    QTimer restore_; // gives the typing keycodes back once the typing has paused
};

} // namespace gd::x11

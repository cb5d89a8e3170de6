#include "modifier_probe.h"

#include <QtCore/qnamespace.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "key_device.h"
#include "kglobalaccel_registrar.h"
#include "shortcut_key.h"

namespace gd::wayland {
namespace {

// KWin names the key XF86Launch5 gives by Qt's name for it, Launch7 (Qt counts the two keys
// before Launch0 in).
constexpr std::uint32_t kProbeKeysym = XKB_KEY_XF86Launch5;
constexpr int kProbeQtKey = Qt::Key_Launch7;
// The probe key's name in the combinations' descriptions.
constexpr VirtualKey kProbeName = 'P';
// KWin answers within milliseconds; when it has not (a loaded machine, a locked screen), the
// question is asked again. The delivery's own bound on waiting for modifiers ends it in any case.
constexpr int kUnansweredMs = 250;
// While a modifier is held, the next question after this pause.
constexpr int kAskAgainMs = 15;
// An answer older than this speaks of another moment.
constexpr int kAnswerFreshMs = 100;

} // namespace

std::unique_ptr<ModifierProbe> ModifierProbe::open(KeyDevice& keyboard,
                                                   std::function<void()> answered,
                                                   std::function<void(std::string_view)> trace) {
    const std::uint32_t keycode = keyboard.keycodeFor(kProbeKeysym);
    if (keycode == 0)
        return nullptr;
    std::unique_ptr<ModifierProbe> self(
        new ModifierProbe(keyboard, keycode, std::move(answered), std::move(trace)));
    // One component for both keypads, so that both can run at once; it stays registered when
    // a keypad ends, as the other may still ask (pressed with nobody asking, the key does
    // nothing).
    self->shortcuts_ = KGlobalAccelRegistrar::open(
        {QStringLiteral("glyphdeck-modifier-check"),
         QStringLiteral("Glyphdeck and Harfpad: which modifier keys are held"),
         QStringLiteral("Held while pasting: ")},
        [](HotkeyModifiers modifiers, VirtualKey) { return qtModifiers(modifiers) | kProbeQtKey; },
        [raw = self.get()](HotkeyId modifiers) { raw->answer(modifiers); });
    if (!self->shortcuts_)
        return nullptr;
    // Each set of modifiers is its own shortcut, identified by its modifier bits.
    constexpr HotkeyModifiers kAll = MOD_CONTROL | MOD_SHIFT | MOD_ALT | MOD_WIN;
    for (HotkeyModifiers modifiers = 0; modifiers <= kAll; ++modifiers) {
        if (!self->shortcuts_->registerHotkey(modifiers, modifiers, kProbeName).held)
            return nullptr;
    }
    return self;
}

ModifierProbe::ModifierProbe(KeyDevice& keyboard, std::uint32_t keycode,
                             std::function<void()> answered,
                             std::function<void(std::string_view)> trace)
    : keyboard_(keyboard), keycode_(keycode), answered_(std::move(answered)),
      trace_(std::move(trace)) {
    unanswered_.setSingleShot(true);
    connect(&unanswered_, &QTimer::timeout, this, [this] {
        if (trace_)
            trace_("modifier check unanswered");
        state_ = State::Idle;
        answered_();
    });
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, [this] {
        state_ = State::Idle;
        answered_();
    });
}

ModifierProbe::~ModifierProbe() = default;

bool ModifierProbe::held() {
    if ((state_ == State::Free || state_ == State::Held) && answeredAt_.hasExpired(kAnswerFreshMs))
        state_ = State::Idle;
    switch (state_) {
    case State::Idle:
        ask();
        return true;
    case State::Free:
        state_ = State::Idle;
        return false;
    case State::Held:
        state_ = State::Pausing;
        pause_.start(kAskAgainMs);
        return true;
    case State::Asked:
    case State::Pausing:
        return true;
    }
    return true;
}

void ModifierProbe::ask() {
    state_ = State::Asked;
    keyboard_.key(keycode_, true);
    keyboard_.key(keycode_, false);
    unanswered_.start(kUnansweredMs);
}

void ModifierProbe::answer(HotkeyId modifiers) {
    if (state_ != State::Asked)
        return;
    unanswered_.stop();
    const bool wasHeld = lastHeld_;
    state_ = (modifiers & (MOD_SHIFT | MOD_ALT | MOD_WIN)) ? State::Held : State::Free;
    lastHeld_ = state_ == State::Held;
    answeredAt_.start();
    if (trace_ && lastHeld_ != wasHeld)
        trace_(lastHeld_ ? "modifiers held" : "modifiers released");
    answered_();
}

} // namespace gd::wayland

#pragma once
// Whether the user still holds Shift, Alt or Super, on KWin, where our fake-input keys share the
// seat's keyboard state and no unfocused client is told that state. The probe asks KWin itself:
// it presses a key that types nothing (XF86Launch5) on our fake-input keyboard, having made that
// key with every set of modifiers a global shortcut of its own in kglobalaccel; KWin answers
// with the shortcut of the modifiers held at that moment, and the key reaches no window.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "held_modifiers.h"
#include "hotkeys.h"

namespace gd::wayland {

class KeyDevice;
class KGlobalAccelRegistrar;

class ModifierProbe final : public QObject, public HeldModifiers {
  public:
    // Null where kglobalaccel does not answer, the layout has no probe key, or a combination of
    // it is taken. answered runs when held() may give another answer.
    static std::unique_ptr<ModifierProbe> open(KeyDevice& keyboard, std::function<void()> answered,
                                               std::function<void(std::string_view)> trace);
    ~ModifierProbe() override;

    // Shift, Alt and Super only: the sets of modifiers the probe's shortcuts are made of.
    bool held() override;

  private:
    enum class State { Idle, Asked, Free, Held, Pausing };

    ModifierProbe(KeyDevice& keyboard, std::uint32_t keycode, std::function<void()> answered,
                  std::function<void(std::string_view)> trace);
    void answer(HotkeyId modifiers);
    void ask();

    KeyDevice& keyboard_;
    std::uint32_t keycode_;
    std::function<void()> answered_;
    std::function<void(std::string_view)> trace_;
    std::unique_ptr<KGlobalAccelRegistrar> shortcuts_;
    State state_ = State::Idle;
    bool lastHeld_ = false; // the last answer, for tracing only its changes
    QElapsedTimer answeredAt_;
    QTimer unanswered_;
    QTimer pause_;
};

} // namespace gd::wayland

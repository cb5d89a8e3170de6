#pragma once
// Global hotkeys on KWin: each combination is a shortcut of the program's component in
// kglobalaccel, which KWin runs inside itself and offers on the session bus. KWin reports a
// press of it as the component's globalShortcutPressed signal.
//
// kglobalaccel matches what the key gives in the current layout, with Shift left out where it
// changed the key: Ctrl+Shift+1 on a US keyboard is the shortcut Ctrl+!. keyOf writes a
// combination so (0 where the layout has no key for it); when the layout changes, relayout()
// writes each again and sets the shortcuts whose keys changed.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "hotkeys.h"

namespace gd::wayland {

class KGlobalAccelRegistrar final : public QObject, public HotkeyRegistrar {
    Q_OBJECT
  public:
    struct Component {
        QString name;         // its unique name: the program's
        QString friendlyName; // as System Settings shows it
        // Before each combination, as System Settings names the action.
        QString actionText = QStringLiteral("Type the key of ");
    };
    using KeyOf = std::function<int(HotkeyModifiers, VirtualKey)>;
    using Pressed = std::function<void(HotkeyId)>;
    // What became of each combination whose key changed with the layout.
    using Moved = std::function<void(std::span<const std::pair<HotkeyId, HotkeyStatus>>)>;

    // kglobalaccel answers on the session bus (KWin runs it).
    static bool available();
    // Null where kglobalaccel does not answer on the session bus.
    static std::unique_ptr<KGlobalAccelRegistrar> open(Component component, KeyOf keyOf,
                                                       Pressed pressed, Moved moved = {});
    // Asks whether each combination is free for the component (or already its own) and
    // registers nothing: --check-hotkeys beside a running keypad.
    static std::unique_ptr<KGlobalAccelRegistrar> openForCheck(Component component, KeyOf keyOf);

    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId id) override;

    // The keyboard's layout changed: every combination asked for is written again, and those
    // whose key changed are let go of first (a key one held may be another's now), then set.
    void relayout();

  private slots:
    void onPressed(const QString& component, const QString& action, qlonglong timestamp);

  private:
    struct Combination {
        HotkeyModifiers modifiers;
        VirtualKey key;
        int shortcut = 0; // the key held for it, 0 while none is
    };

    KGlobalAccelRegistrar(Component component, KeyOf keyOf, Pressed pressed, Moved moved,
                          bool checkOnly);
    HotkeyStatus hold(HotkeyId id, Combination& combination);
    HotkeyStatus check(const QString& action, int key) const;
    // [component, action, and the names System Settings shows for them].
    QStringList actionIdOf(const QString& action) const;

    Component component_;
    KeyOf keyOf_;
    Pressed pressed_;
    Moved moved_;
    bool checkOnly_;
    std::map<HotkeyId, Combination> combinations_; // every one asked for, held or not
    std::map<QString, HotkeyId> ids_;              // action name → identifier, of those held
    bool listening_ = false;                       // to the component's presses
};

} // namespace gd::wayland

#pragma once
// Global hotkeys on KWin: each combination is a shortcut of the program's component in
// kglobalaccel, which KWin runs inside itself and offers on the session bus. KWin reports a
// press of it as the component's globalShortcutPressed signal.
//
// kglobalaccel matches what the key gives in the current layout, with Shift left out where it
// changed the key: Ctrl+Shift+1 on a US keyboard is the shortcut Ctrl+!. keyOf writes a
// combination so (0 where the layout has no key for it).
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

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

    // kglobalaccel answers on the session bus (KWin runs it).
    static bool available();
    // Null where kglobalaccel does not answer on the session bus.
    static std::unique_ptr<KGlobalAccelRegistrar> open(Component component, KeyOf keyOf,
                                                       Pressed pressed);
    // Asks whether each combination is free for the component (or already its own) and
    // registers nothing: --check-hotkeys beside a running keypad.
    static std::unique_ptr<KGlobalAccelRegistrar> openForCheck(Component component, KeyOf keyOf);

    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId id) override;

  private slots:
    void onPressed(const QString& component, const QString& action, qlonglong timestamp);

  private:
    KGlobalAccelRegistrar(Component component, KeyOf keyOf, Pressed pressed, bool checkOnly);
    HotkeyStatus check(const QString& action, int key) const;

    Component component_;
    KeyOf keyOf_;
    Pressed pressed_;
    bool checkOnly_;
    std::map<QString, HotkeyId> ids_; // action name → identifier
};

} // namespace gd::wayland

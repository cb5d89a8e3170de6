#pragma once
// The hotkeys on GNOME 48 and later: shortcuts of the GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), one session for the program's life, one shortcut per
// combination with an id that stays the same between runs ("key-3") and the combination as the
// trigger asked for. The portal keeps what the user allowed for the program: a run that finds
// every shortcut listed asks nothing; one that finds some missing binds them, and the portal asks
// the user. A press comes as the Activated signal of our session.
//
//   GlobalShortcuts::offered(bus)                          // the portal has the interface
//   GlobalShortcuts shortcuts(bus, "harfpad", table, {pressed, moved, trace});
//   shortcuts.registerHotkey(id, modifiers, key);          // listed: held; else bound after
//
// Without `pressed` (--check-hotkeys) it only lists: nothing is bound or asked.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hotkey_table.h"
#include "hotkeys.h"
#include "portal_request.h"

namespace gd::gnome {

class GlobalShortcuts final : public QObject, public HotkeyRegistrar {
    Q_OBJECT

  public:
    struct Hooks {
        std::function<void(HotkeyId)> pressed; // none: --check-hotkeys, which binds nothing
        // What became of combinations once the portal answered (bound, refused, taken away).
        std::function<void(std::span<const std::pair<HotkeyId, HotkeyStatus>>)> moved;
        std::function<void(const QString&)> trace;
    };

    // The session bus's portal offers GlobalShortcuts.
    static bool offered(QDBusConnection& bus);

    // Makes the session and lists its shortcuts, waiting a bounded time for the portal. program
    // names it in what is reported.
    GlobalShortcuts(QDBusConnection bus, std::string program, std::span<const HotkeyEntry> table,
                    Hooks hooks);
    ~GlobalShortcuts() override;

    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override;
    void unregisterHotkey(HotkeyId id) override;

  private slots:
    void response(uint response, const QVariantMap& results);
    void activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                   const QVariantMap& options);
    // The user changed or removed shortcuts (in GNOME's Settings): what the portal holds now.
    void shortcutsChanged(const QDBusMessage& message);
    void closed();

  private:
    enum class State { CreatingSession, Listing, Listed, Binding, Bound, Over };

    void bindMissing();
    // The portal holds these for us now (besides those it listed before, unless replacing):
    // every registered combination's status is told again.
    void hold(const std::vector<std::string>& listed, bool replacing = false);
    HotkeyStatus statusOf(const std::string& shortcut) const;
    void fail(const QString& why);
    void trace(const QString& line) const;

    QDBusConnection bus_;
    std::string program_;
    std::span<const HotkeyEntry> table_;
    Hooks hooks_;
    State state_ = State::CreatingSession;
    QString session_;
    PortalRequests requests_;
    QString whyNot_;                      // the portal refused or broke: why
    std::map<std::string, bool> held_;    // shortcut id → the portal holds it
    std::map<std::string, HotkeyId> ids_; // shortcut id → identifier, of those registered
    bool bindQueued_ = false;
    QEventLoop* waiting_ = nullptr; // for the list, while the constructor runs
};

} // namespace gd::gnome

/*
 * Holds hotkeys as shortcuts of one component in kglobalaccel, through blocking D-Bus calls.
 * registerHotkey records a combination and hold sets its key; the first success also subscribes to
 * the component's presses. A press arrives under the action's name, which ids_ turns back into the
 * identifier for the pressed callback. When the layout changes, relayout moves the combinations
 * whose key differs and reports them. A registrar opened for a check only asks about keys and
 * records nothing.
 */
#include "kglobalaccel_registrar.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <vector>

namespace gd::wayland {
namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
// The limit holds for each call, and the caller's thread waits. A refused hold makes five calls,
// so a service that hangs can cost it 15 seconds.
constexpr int kCallTimeoutMs = 3000;
// setShortcut's flags: the program is here and holds it now; the keys given are the keys, not a
// default that a stored configuration would override (the keypad's hotkeys are fixed).
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;
const QString kWay = QStringLiteral("KWin global shortcut");
constexpr const char* kNoKey = "no key of the current keyboard layout types it";

QDBusMessage call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

// An error, a timeout or an empty reply becomes an empty list, which hold reads as a refusal.
QList<int> intsOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<int>>(reply.arguments().first());
}

// Made from the combination alone, so relayout can build the same name again to find the action
// that hold registered.
QString actionName(HotkeyModifiers modifiers, VirtualKey key) {
    return QString::fromStdString(describeCombination(HotkeyEntry{"", modifiers, key, 0}));
}

} // namespace

bool KGlobalAccelRegistrar::available() {
    auto bus = QDBusConnection::sessionBus();
    // The connection is tested first, since a bus that is not connected has no interface object to
    // ask.
    return bus.isConnected() && bus.interface()->isServiceRegistered(kService);
}

std::unique_ptr<KGlobalAccelRegistrar> KGlobalAccelRegistrar::open(Component component, KeyOf keyOf,
                                                                   Pressed pressed, Moved moved) {
    if (!available())
        return nullptr;
    return std::unique_ptr<KGlobalAccelRegistrar>(new KGlobalAccelRegistrar(
        std::move(component), std::move(keyOf), std::move(pressed), std::move(moved), false));
}

std::unique_ptr<KGlobalAccelRegistrar> KGlobalAccelRegistrar::openForCheck(Component component,
                                                                           KeyOf keyOf) {
    if (!available())
        return nullptr;
    return std::unique_ptr<KGlobalAccelRegistrar>(
        new KGlobalAccelRegistrar(std::move(component), std::move(keyOf), {}, {}, true));
}

KGlobalAccelRegistrar::KGlobalAccelRegistrar(Component component, KeyOf keyOf, Pressed pressed,
                                             Moved moved, bool checkOnly)
    : component_(std::move(component)), keyOf_(std::move(keyOf)), pressed_(std::move(pressed)),
      moved_(std::move(moved)), checkOnly_(checkOnly) {}

HotkeyStatus KGlobalAccelRegistrar::registerHotkey(HotkeyId id, HotkeyModifiers modifiers,
                                                   VirtualKey key) {
    if (checkOnly_) {
        const int shortcut = keyOf_(modifiers, key);
        if (shortcut == 0)
            return {false, kNoKey};
        return check(actionName(modifiers, key), shortcut);
    }
    // Recorded before the attempt and kept if it fails, so that relayout can try again when
    // another layout has a key for it.
    auto& combination = combinations_[id];
    combination = Combination{modifiers, key};
    return hold(id, combination);
}

HotkeyStatus KGlobalAccelRegistrar::hold(HotkeyId id, Combination& combination) {
    const int shortcut = keyOf_(combination.modifiers, combination.key);
    if (shortcut == 0)
        return {false, kNoKey};
    const QString action = actionName(combination.modifiers, combination.key);

    const QStringList actionId = actionIdOf(action);
    // The action must be known to kglobalaccel before it can be given a shortcut.
    call(QStringLiteral("doRegister"), {actionId});
    // The reply lists the keys the action has now, so it decides whether the key is held. The list
    // is wrapped with fromValue to travel as an array of integers, not of variants.
    const QList<int> held = intsOf(
        call(QStringLiteral("setShortcut"),
             {actionId, QVariant::fromValue(QList<int>{shortcut}), kSetPresent | kNoAutoloading}));
    if (!held.contains(shortcut)) {
        // Asked only for the reason. The answer may even be that the key is free, so held is
        // forced to false and an empty reason gets a general text.
        HotkeyStatus refused = check(action, shortcut);
        call(QStringLiteral("unregister"), {component_.name, action});
        refused.held = false;
        if (refused.reason.empty())
            refused.reason = "refused by kglobalaccel";
        return refused;
    }
    // One subscription serves every action of the component; a second would report each press
    // twice. If getComponent fails, listening_ stays false and the next successful hold tries
    // again.
    if (!listening_) {
        // The component's object exists once it has a shortcut.
        const QDBusMessage path = call(QStringLiteral("getComponent"), {component_.name});
        if (path.type() == QDBusMessage::ReplyMessage && !path.arguments().isEmpty()) {
            QDBusConnection::sessionBus().connect(
                kService, qdbus_cast<QDBusObjectPath>(path.arguments().first()).path(),
                kComponentInterface, QStringLiteral("globalShortcutPressed"), this,
                SLOT(onPressed(QString, QString, qlonglong)));
            listening_ = true;
        }
    }
    ids_[action] = id;
    combination.shortcut = shortcut;
    return {true, {}, kWay.toStdString()};
}

// Works in two passes. If one combination goes from key 10 to 20 and another from 20 to 10,
// setting the first at once would be refused while the second still holds 20; so all changed keys
// are released before any is set.
void KGlobalAccelRegistrar::relayout() {
    std::vector<HotkeyId> changed;
    for (auto& [id, combination] : combinations_) {
        // A combination without a key before and now compares 0 with 0 and is skipped. One that
        // was refused has 0 against a real key, so each layout change tries it again.
        if (keyOf_(combination.modifiers, combination.key) == combination.shortcut)
            continue;
        changed.push_back(id);
        if (combination.shortcut == 0)
            continue;
        const QString action = actionName(combination.modifiers, combination.key);
        // An empty list takes the key away but leaves the action registered, ready for hold to
        // give it a new one.
        call(QStringLiteral("setShortcut"),
             {actionIdOf(action), QVariant::fromValue(QList<int>{}), kSetPresent | kNoAutoloading});
        ids_.erase(action);
        combination.shortcut = 0;
    }
    std::vector<std::pair<HotkeyId, HotkeyStatus>> moved;
    for (HotkeyId id : changed)
        moved.emplace_back(id, hold(id, combinations_.at(id)));
    // Sent as one batch after all are set, with the refused ones among them.
    if (!moved.empty() && moved_)
        moved_(moved);
}

QStringList KGlobalAccelRegistrar::actionIdOf(const QString& action) const {
    return {component_.name, action, component_.friendlyName, component_.actionText + action};
}

// A key counts as free if kglobalaccel says so, or if this component already has it for this very
// action, as when a running keypad holds it. Held by another action of the same component, it is
// reported as taken.
HotkeyStatus KGlobalAccelRegistrar::check(const QString& action, int key) const {
    const QDBusMessage free =
        call(QStringLiteral("isGlobalShortcutAvailable"), {key, component_.name});
    if (free.type() == QDBusMessage::ReplyMessage && !free.arguments().isEmpty() &&
        free.arguments().first().toBool())
        return {true, {}, kWay.toStdString()};
    // Who has it: [component, action, component's name, action's name].
    const QDBusMessage holder = call(QStringLiteral("action"), {key});
    QStringList actionId;
    if (holder.type() == QDBusMessage::ReplyMessage && !holder.arguments().isEmpty())
        actionId = holder.arguments().first().toStringList();
    if (actionId.size() >= 3 && actionId[0] == component_.name && actionId[1] == action)
        return {true, {}, kWay.toStdString()};
    if (actionId.size() >= 3 && !actionId[2].isEmpty())
        return {false, "taken by " + actionId[2].toStdString() + " (kglobalaccel)"};
    return {false, "taken by another program (kglobalaccel)"};
}

// The combination is erased first, so relayout cannot bring it back. One that is not held has no
// entry in ids_ and needs no call.
void KGlobalAccelRegistrar::unregisterHotkey(HotkeyId id) {
    combinations_.erase(id);
    for (auto it = ids_.begin(); it != ids_.end(); ++it) {
        if (it->second != id)
            continue;
        // Gone, not just absent (unRegister): the combination is free for others once the
        // keypad has gone.
        call(QStringLiteral("unregister"), {component_.name, it->first});
        ids_.erase(it);
        return;
    }
}

// Actions missing from ids_ are ignored, such as one let go of while its signal was still on the
// way.
void KGlobalAccelRegistrar::onPressed(const QString& component, const QString& action, qlonglong) {
    if (component != component_.name || !pressed_)
        return;
    const auto found = ids_.find(action);
    if (found != ids_.end())
        pressed_(found->second);
}

} // namespace gd::wayland

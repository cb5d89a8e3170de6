/*
 * Keeps a table of key combinations as shortcuts of the desktop portal, over D-Bus, and passes
 * presses back under the identifiers they were registered with. Construction opens a session, asks
 * for its shortcuts and runs a nested event loop until the list, a failure or a timeout comes.
 * Registrations then read what the list said and queue at most one bind for the missing ones. The
 * portal's answers share one slot, which tells them apart by the current state, so the state moves
 * on before each further request.
 */
#include "global_shortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "desktop_shortcuts.h"
#include "portal_request.h"

namespace gd::gnome {

// One shortcut as the portal passes it: (id, {description, preferred_trigger, ...}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the D-Bus structure (sa{sv}). The reading operator below must take the fields in the same
// order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace gd::gnome

// Stands between two openings of the namespace because the macro belongs at global scope, ahead of
// the first use of the type in a QVariant.
Q_DECLARE_METATYPE(gd::gnome::PortalShortcut)

namespace gd::gnome {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const char* const kWay = "GNOME's GlobalShortcuts portal";
constexpr int kPortalTimeoutMs = 5000; // the portal may be started on demand

// QtDBus must know both types before bindMissing() sends a list of them. The static initialiser
// runs once per process, however many objects are made.
void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    (void)registered;
}

// The ids a list of shortcuts (a(sa{sv})) holds.
std::vector<std::string> listedIds(const QVariant& value) {
    std::vector<std::string> ids;
    // A list inside an a{sv} map arrives still packed in a QDBusArgument. A missing key gives an
    // invalid QVariant, which fails this test and counts as no shortcuts.
    if (!value.canConvert<QDBusArgument>())
        return ids;
    for (const PortalShortcut& shortcut : qdbus_cast<QList<PortalShortcut>>(value))
        ids.push_back(shortcut.id.toStdString());
    return ids;
}

QString sessionPath(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // A string, as documented; some portals give an object path.
    return handle.canConvert<QDBusObjectPath>() && handle.toString().isEmpty()
               ? handle.value<QDBusObjectPath>().path()
               : handle.toString();
}

} // namespace

bool GlobalShortcuts::offered(QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // An error, a timeout or an empty reply all count as not offered. Properties.Get wraps its
    // value in a variant, hence the second unwrapping.
    const QDBusMessage reply = bus.call(get, QDBus::Block, kPortalTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

// The table is a span, not a copy, so its entries must outlive this object. bus_ is declared
// before requests_ in the class, so it is ready when requests_ is built from it.
GlobalShortcuts::GlobalShortcuts(QDBusConnection bus, std::string program,
                                 std::span<const HotkeyEntry> table, Hooks hooks)
    : bus_(std::move(bus)), program_(std::move(program)), table_(table), hooks_(std::move(hooks)),
      requests_(bus_, kInterface, QStringLiteral("gdshortcuts"), this,
                SLOT(response(uint, QVariantMap)),
                [this](const QString& method, const QDBusMessage& error) {
                    fail(QStringLiteral("the GlobalShortcuts portal refused %1 (%2)")
                             .arg(method, error.errorMessage()));
                }) {
    registerTypes();
    // Gives each table entry a key in held_, so that at() in statusOf() does not throw for a
    // combination registerHotkey() found in the table.
    for (const HotkeyEntry& entry : table_)
        held_[portalShortcutId(entry)] = false;
    bus_.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus_.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                 SLOT(shortcutsChanged(QDBusMessage)));
    requests_.send(QStringLiteral("CreateSession"), {},
                   {{QStringLiteral("session_handle_token"), QStringLiteral("gdshortcuts")}});
    // What the portal already holds decides every status: wait for it, bounded.
    QEventLoop loop;
    // Lets response() and fail() end the wait early. It points at a local, so it must be null
    // again before the constructor returns.
    waiting_ = &loop;
    QTimer::singleShot(kPortalTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    waiting_ = nullptr;
    // Still creating or listing means the timer ended the wait. After an earlier failure the state
    // is Over and that reason stands.
    if (state_ == State::CreatingSession || state_ == State::Listing)
        fail(QStringLiteral("the GlobalShortcuts portal did not answer"));
}

GlobalShortcuts::~GlobalShortcuts() {
    if (session_.isEmpty() || state_ == State::Over)
        return;
    bus_.call(QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface,
                                             QStringLiteral("Close")),
              QDBus::NoBlock);
}

HotkeyStatus GlobalShortcuts::registerHotkey(HotkeyId id, HotkeyModifiers modifiers,
                                             VirtualKey key) {
    const auto entry = std::find_if(table_.begin(), table_.end(), [&](const HotkeyEntry& e) {
        return e.modifiers == modifiers && e.key == key;
    });
    if (entry == table_.end())
        return {false, "not one of " + program_ + "'s combinations"};
    const std::string shortcut = portalShortcutId(*entry);
    // Stored even when the shortcut is not held, so that hold() can report the later outcome under
    // this identifier.
    ids_[shortcut] = id;
    // The keypad binds what is missing once every combination was registered.
    if (hooks_.pressed && state_ == State::Listed && !held_[shortcut] && !bindQueued_) {
        // Set before the status is read below, so this call already answers "being bound", and
        // later registrations queue no second bind. The zero timer fires once control is back in
        // the event loop, after a run of registrations.
        bindQueued_ = true;
        QTimer::singleShot(0, this, [this] { bindMissing(); });
    }
    return statusOf(shortcut);
}

// Only the identifier is forgotten: the portal keeps its shortcut, but activated() no longer finds
// anyone to tell.
void GlobalShortcuts::unregisterHotkey(HotkeyId id) {
    std::erase_if(ids_, [id](const auto& entry) { return entry.second == id; });
}

// The order of the tests matters: a failure overrides everything, and a held shortcut counts as
// held even while others are being bound. Example: key-3 is not held and a bind is queued, so it
// is "being bound"; once the user refuses, the state is Bound and the last line answers.
HotkeyStatus GlobalShortcuts::statusOf(const std::string& shortcut) const {
    if (!whyNot_.isEmpty())
        return {false, whyNot_.toStdString()};
    if (held_.at(shortcut))
        return {true, {}, kWay};
    if (state_ == State::Binding || (state_ == State::Listed && bindQueued_))
        return {false, std::string("being bound through ") + kWay};
    if (state_ == State::Listed && !hooks_.pressed)
        return {false, "not bound through " + std::string(kWay) + " yet (" + program_ +
                           " asks when it starts)"};
    return {false, std::string("not held by ") + kWay + ": not allowed, or removed in Settings"};
}

void GlobalShortcuts::bindMissing() {
    QList<PortalShortcut> shortcuts;
    // Covers the whole table, registered or not. For harfpad and key number 3 the description
    // reads "harfpad key 3".
    for (const HotkeyEntry& entry : table_)
        if (!held_[portalShortcutId(entry)])
            shortcuts.append(
                {QString::fromStdString(portalShortcutId(entry)),
                 {{QStringLiteral("description"),
                   QString::fromStdString(program_ + " key " + std::to_string(entry.keyNumber))},
                  {QStringLiteral("preferred_trigger"),
                   QString::fromStdString(portalTrigger(entry))}}});
    state_ = State::Binding;
    trace(QStringLiteral("global shortcuts: binding %1, the portal asks the user")
              .arg(shortcuts.size()));
    requests_.send(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()},
        {});
}

void GlobalShortcuts::response(uint response, const QVariantMap& results) {
    // While binding, a nonzero response is a refusal that leaves the session and its earlier
    // shortcuts usable. Before that it means there is no session or list to go on with.
    if (response != 0 && state_ != State::Binding) {
        fail(QStringLiteral("the GlobalShortcuts portal gave up"));
        return;
    }
    switch (state_) {
    case State::CreatingSession:
        session_ = sessionPath(results);
        // The session's path is known only now, so this signal cannot be connected in the
        // constructor with the others.
        bus_.connect(kPortalService, session_, kSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(closed()));
        state_ = State::Listing;
        requests_.send(QStringLiteral("ListShortcuts"),
                       {QVariant::fromValue(QDBusObjectPath(session_))}, {});
        break;
    case State::Listing: {
        state_ = State::Listed;
        hold(listedIds(results.value(QStringLiteral("shortcuts"))));
        const auto kept = std::count_if(held_.begin(), held_.end(),
                                        [](const auto& shortcut) { return shortcut.second; });
        trace(QStringLiteral("global shortcuts: %1 of %2 kept by the portal")
                  .arg(kept)
                  .arg(held_.size()));
        if (waiting_)
            waiting_->quit();
        break;
    }
    case State::Binding:
        state_ = State::Bound;
        // A refusal passes an empty list without replacing, so what was listed at the start stays
        // held.
        hold(response == 0 ? listedIds(results.value(QStringLiteral("shortcuts")))
                           : std::vector<std::string>());
        trace(response == 0 ? QStringLiteral("global shortcuts: bound")
                            : QStringLiteral("global shortcuts: the user did not allow them"));
        break;
    default:
        break;
    }
}

// Example: key-1 is held and the list names only key-2. After a bind both are held; with
// replacing, key-1 is dropped. Registered combinations are reported whether they changed or not,
// with a status that depends on state_, so a caller that changes state_ does it first.
void GlobalShortcuts::hold(const std::vector<std::string>& listed, bool replacing) {
    std::vector<std::pair<HotkeyId, HotkeyStatus>> moved;
    for (auto& [shortcut, held] : held_) {
        const bool now = std::find(listed.begin(), listed.end(), shortcut) != listed.end();
        // What the portal listed before a bind stays held; a bind answers for the rest.
        held = now || (held && !replacing);
        if (const auto id = ids_.find(shortcut); id != ids_.end())
            moved.emplace_back(id->second, statusOf(shortcut));
    }
    if (hooks_.moved && !moved.empty())
        hooks_.moved(moved);
}

// A press; its Deactivated (the release) asks nothing of us.
void GlobalShortcuts::activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                                const QVariantMap&) {
    // The signal is connected for the portal as a whole, so the session path tells our presses
    // from those of other sessions.
    if (session.path() != session_ || !hooks_.pressed)
        return;
    if (const auto id = ids_.find(shortcut.toStdString()); id != ids_.end())
        hooks_.pressed(id->second);
}

void GlobalShortcuts::shortcutsChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_ ||
        state_ == State::Over)
        return;
    trace(QStringLiteral("global shortcuts: changed by the user"));
    hold(listedIds(arguments[1]), true);
}

void GlobalShortcuts::closed() {
    fail(QStringLiteral("the desktop closed the GlobalShortcuts session"));
}

// The first reason is kept and later calls return at once. The state and the reason are set before
// hold(), which drops every shortcut and reports that reason for the registered ones.
void GlobalShortcuts::fail(const QString& why) {
    if (state_ == State::Over)
        return;
    state_ = State::Over;
    whyNot_ = why;
    trace(QStringLiteral("global shortcuts: ") + why);
    hold({}, true);
    if (waiting_)
        waiting_->quit();
}

void GlobalShortcuts::trace(const QString& line) const {
    if (hooks_.trace)
        hooks_.trace(line);
}

} // namespace gd::gnome

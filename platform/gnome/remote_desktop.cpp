/*
 * Opens one remote desktop session over D-Bus, through the portal or mutter's own interface, and
 * types keysyms into it. find() probes the bus and picks the route; start() then moves state_
 * forward, with portalResponse() taking the steps on the portal route and blocking calls in a row
 * on mutter's. Both routes meet in connectKeys(), which tries a libei keyboard and otherwise
 * settles for D-Bus key calls, and end in becomeStarted(). A broken session ends in fail(), which
 * reports once; a refusal by mutter may first switch to the portal.
 */
#include "remote_desktop.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "eis_keyboard.h"
#include "portal_request.h"
#include "restore_token.h"

namespace gd::gnome {
namespace {

const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kPortalClipboard = QStringLiteral("org.freedesktop.portal.Clipboard");
const QString kMutterService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kMutterPath = QStringLiteral("/org/gnome/Mutter/RemoteDesktop");
const QString kMutterSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

// One bit of a mask: the portal's device sets are tested with &, so a value of 3 includes the
// keyboard and 2 does not.
constexpr std::uint32_t kKeyboard = 1; // device type
constexpr std::uint32_t kPersistUntilRevoked = 2;
// Calls given this limit block the calling thread until the answer or the timeout.
constexpr int kProbeTimeoutMs = 5000; // the portal may be started on demand
// How long the session's libei keyboard is given to come; then the keys go through D-Bus.
constexpr int kLibeiKeyboardTimeoutMs = 3000;

const QString kConnectToEis = QStringLiteral("ConnectToEIS");

// A property of one of the portal's interfaces; invalid when no portal answers or it has no such
// interface.
QVariant portalProperty(QDBusConnection& bus, const QString& name,
                        const QString& interface = kPortalInterface) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its value in a D-Bus variant, hence the second unwrapping. The invalid
    // result returned above reads as 0 through toUInt(), which find() relies on: a missing version
    // counts as older than 2.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString errorText(const QDBusMessage& reply) {
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

// The object's introspection has method in interface.
bool introspectionHas(QDBusConnection& bus, const QString& service, const QString& path,
                      const QString& interface, const QString& method) {
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(
                     service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                     QStringLiteral("Introspect")),
                 QDBus::Block, kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // <interface name="..."> ... <method name="..."> ... </interface>
    QXmlStreamReader xml(reply.arguments().first().toString());
    // Method names count only inside the wanted interface, since another interface of the same
    // object may have a method of that name. atEnd() is also true after a parse error, so broken
    // XML ends the loop and counts as not offered.
    bool inInterface = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("interface"))
            inInterface = xml.attributes().value(QLatin1String("name")) == interface;
        else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("interface"))
            inInterface = false;
        else if (inInterface && token == QXmlStreamReader::StartElement &&
                 xml.name() == QLatin1String("method") &&
                 xml.attributes().value(QLatin1String("name")) == method)
            return true;
    }
    return false;
}

#if GD_HAVE_LIBEI
// GLYPHDECK_LIBEI=0 keeps the keys on the session's D-Bus methods where libei could carry them:
// the tests' negative control.
bool libeiWanted() {
    // Only the exact value 0 turns libei off; an unset variable, an empty one or 00 leaves it on.
    const char* wanted = std::getenv("GLYPHDECK_LIBEI");
    return !wanted || std::string_view(wanted) != "0";
}
#endif

} // namespace

// Device types 3 with portal version 2 give the portal route with a kept permission. Types 3 with
// version 1 give mutter if its service is on the bus, with the portal as fallback, else the portal
// without keeping. Types 2 have no keyboard bit, so only mutter is left, without a fallback.
std::unique_ptr<RemoteDesktop> RemoteDesktop::find(QString& whyNot) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        whyNot = QStringLiteral("no session bus");
        return nullptr;
    }
    const QVariant types = portalProperty(bus, QStringLiteral("AvailableDeviceTypes"));
    // The version and clipboard properties are read only where this is true, so a bus without a
    // portal costs one probe and at most one timeout.
    const bool portalTypes = types.isValid() && (types.toUInt() & kKeyboard);
    // Version 2 keeps the permission between runs. An older portal asks at every start, which
    // mutter's own interface, where it is open to us, spares the user.
    const bool keeps = portalTypes && portalProperty(bus, QStringLiteral("version")).toUInt() >= 2;
    const bool clipboard =
        portalTypes && portalProperty(bus, QStringLiteral("version"), kPortalClipboard).isValid();
    if (keeps)
        return std::unique_ptr<RemoteDesktop>(
            new RemoteDesktop(bus, Route::Portal, true, false, clipboard));
    // portalTypes goes in as portalAfterMutter: mutterRefused() may turn to the portal only if it
    // can type keys.
    if (bus.interface()->isServiceRegistered(kMutterService))
        return std::unique_ptr<RemoteDesktop>(
            new RemoteDesktop(bus, Route::Mutter, false, portalTypes, clipboard));
    if (portalTypes)
        return std::unique_ptr<RemoteDesktop>(
            new RemoteDesktop(bus, Route::Portal, false, false, clipboard));
    // A valid value here means that a portal answered but lacks the keyboard bit; an invalid one
    // means that none answered.
    whyNot = types.isValid()
                 ? QStringLiteral("the desktop's RemoteDesktop portal cannot type keys")
                 : QStringLiteral("the desktop offers no RemoteDesktop portal to type keys");
    return nullptr;
}

// requests_ is built from bus_, so bus_ has to stay declared before it in the class: members are
// initialised in declaration order. The callback is for calls that fail outright; answers with a
// nonzero response come through portalResponse().
RemoteDesktop::RemoteDesktop(QDBusConnection bus, Route route, bool keepsPermission,
                             bool portalAfterMutter, bool portalClipboard)
    : bus_(std::move(bus)), route_(route), keepsPermission_(keepsPermission),
      portalAfterMutter_(portalAfterMutter), portalClipboard_(portalClipboard),
      requests_(bus_, kPortalInterface, QStringLiteral("glyphdeck"), this,
                SLOT(portalResponse(uint, QVariantMap)),
                [this](const QString& method, const QDBusMessage& error) {
                    fail(QStringLiteral("the RemoteDesktop portal refused %1 (%2)")
                             .arg(method, errorText(error)));
                }) {}

// On the portal route this is what find() learnt. On mutter's route each call opens and stops a
// throwaway session with blocking calls, so the answer is worth keeping.
bool RemoteDesktop::offersClipboard() {
    if (route_ == Route::Portal)
        return portalClipboard_;
    return mutterSessionsOffer(QStringLiteral("EnableClipboard"));
}

bool RemoteDesktop::offersLibei(QString& whyNot) {
#if GD_HAVE_LIBEI
    if (!libeiWanted()) {
        whyNot = QStringLiteral("libei is turned off by GLYPHDECK_LIBEI=0");
        return false;
    }
    // The portal has ConnectToEIS on its main object, which can be introspected without a session;
    // mutter has it on the session's object, so one must be created to look.
    const bool offered =
        route_ == Route::Portal
            ? introspectionHas(bus_, kPortalService, kPortalPath, kPortalInterface, kConnectToEis)
            : mutterSessionsOffer(kConnectToEis);
    if (!offered)
        whyNot = QStringLiteral("the session offers no libei connection");
    return offered;
#else
    whyNot = QStringLiteral("this build has no libei");
    return false;
#endif
}

bool RemoteDesktop::mutterSessionsOffer(const QString& method) {
    // A session of mutter's tells what its sessions offer; one that never starts costs nothing.
    const QDBusMessage reply = bus_.call(QDBusMessage::createMethodCall(
        kMutterService, kMutterPath, QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
        QStringLiteral("CreateSession")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QString session = reply.arguments().first().value<QDBusObjectPath>().path();
    const bool offered = mutterSessionOffers(session, method);
    // Stop comes after the introspection, because the session's object has to exist while it is
    // looked at. Its reply changes nothing in the answer, so it is not awaited.
    bus_.call(QDBusMessage::createMethodCall(kMutterService, session, kMutterSessionInterface,
                                             QStringLiteral("Stop")),
              QDBus::NoBlock);
    return offered;
}

bool RemoteDesktop::mutterSessionOffers(const QString& session, const QString& method) {
    return introspectionHas(bus_, kMutterService, session, kMutterSessionInterface, method);
}

// Close or Stop goes out only for a session that got as far as ConnectingKeys; after fail() the
// state is Over and nothing is sent. NoBlock keeps destruction from waiting for the other side.
RemoteDesktop::~RemoteDesktop() {
    if (state_ != State::Started && state_ != State::ConnectingKeys)
        return;
    // The compositor ends the session (and its keyboard) when we leave the bus anyway; closing
    // it says so at once.
    const bool portal = route_ == Route::Portal;
    bus_.call(
        QDBusMessage::createMethodCall(portal ? kPortalService : kMutterService, session_,
                                       portal ? QStringLiteral("org.freedesktop.portal.Session")
                                              : kMutterSessionInterface,
                                       portal ? QStringLiteral("Close") : QStringLiteral("Stop")),
        QDBus::NoBlock);
}

// The token is kept by address and used again as late as fail(), so it must stay alive as long as
// this object can use it. The hooks are stored first because mutter's route runs on blocking calls
// and can reach hooks.started or hooks.failed before start() returns.
void RemoteDesktop::start(RestoreToken& token, Hooks hooks) {
    token_ = &token;
    hooks_ = std::move(hooks);
    if (route_ == Route::Portal)
        createPortalSession();
    else
        startMutterSession();
}

// Keys that come before Started or after Over are dropped, not queued.
void RemoteDesktop::key(std::uint32_t keysym, bool down) {
    if (state_ != State::Started)
        return;
#if GD_HAVE_LIBEI
    // A key the libei keyboard's keymap lacks, or one while the compositor has paused that
    // keyboard, goes the D-Bus way, which finds keys in whatever layout is in use.
    if (eis_ && eis_->key(keysym, down))
        return;
#endif
    QDBusMessage call;
    if (route_ == Route::Portal) {
        call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface,
                                              QStringLiteral("NotifyKeyboardKeysym"));
        // The two interfaces take different argument types, and Qt builds the D-Bus signature from
        // them, so the casts matter. Pressing Control_L (65507) sends the session, an empty map,
        // int 65507 and uint 1 to the portal, but uint 65507 and true to mutter.
        call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap()
             << static_cast<int>(keysym) << static_cast<uint>(down ? 1 : 0);
    } else {
        call = QDBusMessage::createMethodCall(kMutterService, session_, kMutterSessionInterface,
                                              QStringLiteral("NotifyKeyboardKeysym"));
        call << static_cast<uint>(keysym) << down;
    }
    // Messages on one connection arrive in the order sent; no reply is awaited.
    bus_.send(call);
}

// mutter: CreateSession, Start; no question is asked.
void RemoteDesktop::startMutterSession() {
    const QDBusMessage reply = bus_.call(QDBusMessage::createMethodCall(
        kMutterService, kMutterPath, QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
        QStringLiteral("CreateSession")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        mutterRefused(QStringLiteral("mutter refused a remote desktop session (") +
                      errorText(reply) + QLatin1Char(')'));
        return;
    }
    session_ = reply.arguments().first().value<QDBusObjectPath>().path();
    // Subscribed before Start, so that a session closed right after it starts is still noticed.
    watchSessionClosed(kMutterService, kMutterSessionInterface);
    const QDBusMessage started = bus_.call(QDBusMessage::createMethodCall(
        kMutterService, session_, kMutterSessionInterface, QStringLiteral("Start")));
    if (started.type() != QDBusMessage::ReplyMessage) {
        mutterRefused(QStringLiteral("mutter did not start the remote desktop session (") +
                      errorText(started) + QLatin1Char(')'));
        return;
    }
    // Done before connectKeys(), which can report the session as started at once: clipboardOn_ has
    // to be settled by then.
    if (clipboardWanted_ && mutterSessionOffers(session_, QStringLiteral("EnableClipboard")))
        enableMutterClipboard();
    connectKeys();
}

void RemoteDesktop::enableMutterClipboard() {
    const QDBusMessage enabled =
        bus_.call(QDBusMessage::createMethodCall(kMutterService, session_, kMutterSessionInterface,
                                                 QStringLiteral("EnableClipboard"))
                  << QVariantMap());
    // A refusal is only traced. The keys do not depend on the clipboard, so the session goes on
    // without it.
    clipboardOn_ = enabled.type() == QDBusMessage::ReplyMessage;
    if (!clipboardOn_)
        trace(QStringLiteral("remote desktop: mutter did not enable the session's clipboard (") +
              errorText(enabled) + QLatin1Char(')'));
}

// Without a portal to fall back on, this ends the attempt. Otherwise the object changes over to
// the portal route for good: route_ decides the service, path and argument types of later calls,
// and so has to change before the portal session is created.
void RemoteDesktop::mutterRefused(const QString& why) {
    if (!portalAfterMutter_) {
        fail(why);
        return;
    }
    // Mutter's interface may be kept for the portal alone; the portal then asks the user.
    trace(QStringLiteral("remote desktop: ") + why + QStringLiteral("; through the portal"));
    // Dropped while session_ still names the old session. Left in place, a late Closed from mutter
    // would reach sessionClosed() and fail the portal session.
    if (!session_.isEmpty())
        bus_.disconnect(kMutterService, session_, kMutterSessionInterface, QStringLiteral("Closed"),
                        this, SLOT(sessionClosed()));
    route_ = Route::Portal;
    portalAfterMutter_ = false;
    session_.clear();
    createPortalSession();
}

// The portal: CreateSession, SelectDevices (keyboard, kept until revoked, with the token of
// the last run), Start; each answers through a Request object's Response signal.
void RemoteDesktop::createPortalSession() {
    // state_ tells portalResponse() which request an answer belongs to, so each portal step sets
    // it before sending.
    state_ = State::CreatingSession;
    requests_.send(QStringLiteral("CreateSession"), {},
                   {{QStringLiteral("session_handle_token"), QStringLiteral("glyphdeck")}});
}

void RemoteDesktop::selectPortalDevices() {
    state_ = State::SelectingDevices;
    QVariantMap options{
        {QStringLiteral("types"), QVariant::fromValue<uint>(kKeyboard)},
        {QStringLiteral("persist_mode"), QVariant::fromValue<uint>(kPersistUntilRevoked)}};
    // An empty token means that none is kept: the option is then left out and the portal asks the
    // user.
    const QString kept = token_->read();
    if (!kept.isEmpty())
        options.insert(QStringLiteral("restore_token"), kept);
    trace(kept.isEmpty() ? QStringLiteral("remote desktop: asking the user")
                         : QStringLiteral("remote desktop: restoring the last permission"));
    requests_.send(QStringLiteral("SelectDevices"),
                   {QVariant::fromValue(QDBusObjectPath(session_))}, options);
}

void RemoteDesktop::startPortalSession() {
    state_ = State::Starting;
    // Asked for between the devices and the start; Start's answer says whether it was given.
    if (clipboardWanted_ && portalClipboard_) {
        QDBusMessage request = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, kPortalClipboard, QStringLiteral("RequestClipboard"));
        request << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap();
        // The answer comes as the call's own reply, not through a Request, and waiting for it
        // keeps the order before Start. A refusal is only traced; clipboardOn_ is set from Start's
        // results.
        const QDBusMessage reply = bus_.call(request, QDBus::Block, kProbeTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            trace(QStringLiteral("remote desktop: the portal refused its clipboard (") +
                  errorText(reply) + QLatin1Char(')'));
    }
    requests_.send(QStringLiteral("Start"),
                   {QVariant::fromValue(QDBusObjectPath(session_)), QString()}, {});
}

// Moves the portal route on by one step for each successful Response: the session's handle, then
// the devices, then the start. A nonzero response fails the session at whatever step it is: 1 is
// reported as the user's refusal, other values as the portal giving up.
void RemoteDesktop::portalResponse(uint response, const QVariantMap& results) {
    if (response != 0) {
        fail(response == 1 ? QStringLiteral("the permission to type was not given")
                           : QStringLiteral("the RemoteDesktop portal gave up"));
        return;
    }
    switch (state_) {
    case State::CreatingSession:
        session_ = results.value(QStringLiteral("session_handle")).toString();
        if (session_.isEmpty()) {
            // Some portals give the handle as an object path.
            session_ =
                results.value(QStringLiteral("session_handle")).value<QDBusObjectPath>().path();
        }
        watchSessionClosed(kPortalService, QStringLiteral("org.freedesktop.portal.Session"));
        // Its question comes from GNOME, not from us: the user is told first why it is asked.
        if (hooks_.explain && (!keepsPermission_ || token_->read().isEmpty())) {
            state_ = State::Explaining;
            hooks_.explain([this] {
                if (state_ == State::Explaining)
                    selectPortalDevices();
            });
        } else {
            selectPortalDevices();
        }
        break;
    case State::SelectingDevices:
        startPortalSession();
        break;
    case State::Starting:
        // The mask of what was granted can be less than what was asked for: 2 & 1 is 0 and fails,
        // 3 & 1 is 1 and goes on.
        if (!(results.value(QStringLiteral("devices")).toUInt() & kKeyboard)) {
            fail(QStringLiteral("the permission to type was not given"));
            return;
        }
        // A missing key gives an invalid variant and so false, which leaves the clipboard off.
        clipboardOn_ = results.value(QStringLiteral("clipboard_enabled")).toBool();
        // A new token each time: the one given is valid for the next run only.
        if (const QString next = results.value(QStringLiteral("restore_token")).toString();
            !next.isEmpty() && !token_->write(next))
            trace(QStringLiteral("remote desktop: the permission could not be kept in ") +
                  token_->path());
        connectKeys();
        break;
    // A success that arrives in another state, such as Over, moves nothing.
    default:
        break;
    }
}

void RemoteDesktop::watchSessionClosed(const QString& service, const QString& interface) {
    // The subscription is bound to the path in session_, so both routes set session_ before they
    // call this.
    bus_.connect(service, session_, interface, QStringLiteral("Closed"), this,
                 SLOT(sessionClosed()));
}

void RemoteDesktop::sessionClosed() {
    fail(QStringLiteral("the desktop closed the remote desktop session"));
}

// Each way out of here without libei goes through keysThroughDBus(), so a lack of libei does not
// fail the session; it only changes how key() sends.
void RemoteDesktop::connectKeys() {
#if GD_HAVE_LIBEI
    if (!libeiWanted()) {
        keysThroughDBus(QStringLiteral("libei is turned off by GLYPHDECK_LIBEI=0"));
        return;
    }
    // The reply to ConnectToEIS carries a socket, which a connection without descriptor passing
    // cannot deliver.
    if (!(bus_.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        keysThroughDBus(QStringLiteral("the session bus passes no file descriptors"));
        return;
    }
    // Whether the session offers it is its answer: an older one has no such method.
    const bool portal = route_ == Route::Portal;
    QDBusMessage call =
        portal ? QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface,
                                                kConnectToEis)
               : QDBusMessage::createMethodCall(kMutterService, session_, kMutterSessionInterface,
                                                kConnectToEis);
    // The portal serves its sessions from one object and needs to be told which one; mutter's
    // method is called on the session itself.
    if (portal)
        call << QVariant::fromValue(QDBusObjectPath(session_));
    call << QVariantMap();
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kProbeTimeoutMs);
    const QDBusUnixFileDescriptor socket =
        reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? reply.arguments().first().value<QDBusUnixFileDescriptor>()
            : QDBusUnixFileDescriptor();
    if (!socket.isValid()) {
        // The error's name alone: a session without the method may explain at length.
        keysThroughDBus(reply.type() == QDBusMessage::ErrorMessage
                            ? QStringLiteral("no libei connection: ") + reply.errorName()
                            : QStringLiteral("no libei connection"));
        return;
    }
    // Set before the keyboard is built, since its ready hook does nothing in another state. From
    // here the start waits for that hook, for a loss or for the timer below.
    state_ = State::ConnectingKeys;
    // libei owns its copy of the socket; the message keeps its own.
    eis_ = new EisKeyboard(::dup(socket.fileDescriptor()), QCoreApplication::applicationName(),
                           {[this] {
                                if (state_ != State::ConnectingKeys)
                                    return;
                                trace(QStringLiteral("remote desktop: keys through libei"));
                                becomeStarted();
                            },
                            // Queued: the keyboard is deleted here, not inside its own event.
                            [this](const QString& why) {
                                QMetaObject::invokeMethod(
                                    this, [this, why] { libeiLost(why); }, Qt::QueuedConnection);
                            },
                            [this](const QString& line) { trace(line); }});
    eis_->setParent(this);
    // With eis_ as context the timer goes when the keyboard is deleted; the state check covers a
    // keyboard that came in time.
    QTimer::singleShot(kLibeiKeyboardTimeoutMs, eis_, [this] {
        if (state_ == State::ConnectingKeys)
            libeiLost(
                QStringLiteral("libei gave no keyboard within %1 ms").arg(kLibeiKeyboardTimeoutMs));
    });
#else
    keysThroughDBus(QStringLiteral("this build has no libei"));
#endif
}

void RemoteDesktop::libeiLost(const QString& why) {
    // The timer and a queued loss can both arrive: the first clears eis_ and the second stops
    // here.
    if (!eis_)
        return;
    eis_->deleteLater();
    // Cleared at once, though the object itself goes later from the event loop, so the next key()
    // already takes the D-Bus way.
    eis_ = nullptr;
    // Lost while connecting, the session still has to be reported as started, now over D-Bus. Lost
    // after that, only the way of the keys changes and hooks_.started is not called again. In Over
    // nothing more happens.
    if (state_ == State::ConnectingKeys)
        keysThroughDBus(why);
    else if (state_ == State::Started)
        trace(QStringLiteral("remote desktop: keys through D-Bus from now on (") + why +
              QLatin1Char(')'));
}

void RemoteDesktop::keysThroughDBus(const QString& why) {
    trace(QStringLiteral("remote desktop: keys through D-Bus (") + why + QLatin1Char(')'));
    becomeStarted();
}

void RemoteDesktop::becomeStarted() {
    // Set before the hook runs: key() and clipboardOn() both check it, so the hook can type or use
    // the clipboard straight away.
    state_ = State::Started;
    trace(QStringLiteral("remote desktop: started (%1)%2")
              .arg(route_ == Route::Portal ? QStringLiteral("portal") : QStringLiteral("mutter"),
                   clipboardOn_ ? QStringLiteral(", its clipboard on") : QString()));
    if (hooks_.started)
        hooks_.started();
}

// The first reason wins: a Closed signal that follows a refusal is not reported again. The token
// is forgotten only for failures before ConnectingKeys; from there on the portal has accepted the
// start, so a session closed later leaves the token for the next run.
void RemoteDesktop::fail(const QString& why) {
    if (state_ == State::Over)
        return;
    // A kept token that the portal refused is no use: the next run asks again.
    if (keepsPermission_ && state_ != State::Started && state_ != State::ConnectingKeys && token_)
        token_->forget();
    // Set before the hook, so that a further failure raised from inside it stops at the check
    // above.
    state_ = State::Over;
    trace(QStringLiteral("remote desktop: ") + why);
    if (hooks_.failed)
        hooks_.failed(why);
}

void RemoteDesktop::trace(const QString& line) const {
    if (hooks_.trace)
        hooks_.trace(line);
}

} // namespace gd::gnome

/*
 * Lets one instance of a program own a name on the session bus and lets other processes send it
 * key presses or ask it to show itself. claim() registers the object and then the name, and the
 * returned KeypadService holds both until it is destroyed. forwardPress() and forwardShow() are
 * the sending side; both go through call(), which sorts the outcome into done, not running or
 * refused.
 */
#include "instance_channel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>

namespace gd::instance {
namespace {

constexpr const char* kNoSuchKey = "org.glyphdeck.Keypad.Error.NoSuchKey";
// Long enough for a loaded machine, short enough that a hung instance does not hang the
// hotkey's command.
constexpr int kCallTimeoutMs = 5000;

// The session bus the desktop announces. Without an announced one the bus is left alone:
// libdbus would otherwise "autolaunch" a daemon of its own for the X display, which outlives
// us and which a second keypad on another display would share.
bool sessionBusAnnounced(QString& whyNot) {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (!runtime.isEmpty() && QFileInfo::exists(socket)) {
        // Qt reads the address when the session bus is first opened, so this has to come before
        // sessionBus(). A runtime directory of /run/user/1000 gives
        // "unix:path=/run/user/1000/bus".
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).toLocal8Bit());
        return true;
    }
    whyNot = QStringLiteral("there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
    return false;
}

// Makes one blocking call to the running instance. The reply's content is ignored, as its arrival
// is all that counts.
ForwardResult call(const QString& program, const QString& method, const QVariantList& args) {
    QString whyNot;
    if (!sessionBusAnnounced(whyNot))
        return {Forwarded::NotRunning, whyNot};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {
            Forwarded::NotRunning,
            QStringLiteral("the session bus is out of reach: %1").arg(bus.lastError().message())};
    QDBusMessage message =
        QDBusMessage::createMethodCall(serviceName(program), QString::fromLatin1(kObjectPath),
                                       QString::fromLatin1(kInterface), method);
    message.setArguments(args);
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {Forwarded::Done, {}};
    // Both errors mean that nobody owns the name. Everything else, a timeout included, is reported
    // as Refused with the bus's own message.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return {Forwarded::NotRunning, QStringLiteral("%1 is not running").arg(program)};
    return {Forwarded::Refused, reply.errorMessage()};
}

} // namespace

QString serviceName(const QString& program) {
    return QStringLiteral("org.glyphdeck.") + program;
}

// Returns null with whyNot filled in when the bus, the object or the name cannot be had. The
// caller keeps the result for as long as the program should be reachable.
std::unique_ptr<KeypadService> KeypadService::claim(const QString& program, Handlers handlers,
                                                    QString& whyNot) {
    if (!sessionBusAnnounced(whyNot))
        return nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        whyNot =
            QStringLiteral("the session bus is out of reach: %1").arg(bus.lastError().message());
        return nullptr;
    }
    std::unique_ptr<KeypadService> service(
        new KeypadService(serviceName(program), std::move(handlers)));
    // The object is registered before the name, so whoever sees the name finds an object that can
    // answer. Only slots marked scriptable are exported.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), service.get(),
                            QDBusConnection::ExportScriptableSlots)) {
        whyNot = QStringLiteral("the keypad's object could not be registered on the bus");
        return nullptr;
    }
    // No queueing and no replacement: a second instance must find out that it is second.
    const auto reply = bus.interface()->registerService(
        service->service_, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService a taken name gives an answer other than ServiceRegistered instead of a
    // place in the queue.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        whyNot = QStringLiteral("%1 is already running").arg(program);
        return nullptr;
    }
    return service;
}

KeypadService::KeypadService(QString service, Handlers handlers)
    : service_(std::move(service)), handlers_(std::move(handlers)) {}

KeypadService::~KeypadService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    bus.unregisterService(service_);
}

// The number comes from another process, so it is checked here, against this instance's own key
// count. With 12 keys, 13 is answered with an error whose text reaches the sender as the message
// of a Refused result.
void KeypadService::Press(int key) {
    if (key < 1 || key > handlers_.keyCount) {
        sendErrorReply(QString::fromLatin1(kNoSuchKey),
                       QStringLiteral("there is no key %1: the keys are 1 to %2")
                           .arg(key)
                           .arg(handlers_.keyCount));
        return;
    }
    // The reply goes out after this returns, so a handler that takes longer than the sender's
    // timeout is reported there as a failure.
    handlers_.press(key);
}

void KeypadService::Show() {
    handlers_.show();
}

// key is sent as it is; the range check is left to Press() in the receiving instance.
ForwardResult forwardPress(const QString& program, int key) {
    return call(program, QStringLiteral("Press"), {key});
}

ForwardResult forwardShow(const QString& program) {
    return call(program, QStringLiteral("Show"), {});
}

} // namespace gd::instance

/*
 * Sends method calls to one portal interface and routes the Response signal of the newest call to
 * the receiver's slot. Each send() works out the path its answer will come from, moves the
 * subscription there and only then makes the call; a call that fails outright goes to the refused
 * callback instead.
 */
#include "portal_request.h"

#include <QDBusPendingCallWatcher>
#include <utility>

namespace gd::gnome {

PortalRequests::PortalRequests(QDBusConnection bus, QString interface, QString tokenPrefix,
                               QObject* receiver, const char* responseSlot, Refused refused)
    : bus_(std::move(bus)), interface_(std::move(interface)), tokenPrefix_(std::move(tokenPrefix)),
      receiver_(receiver), responseSlot_(responseSlot), refused_(std::move(refused)) {}

void PortalRequests::send(const QString& method, const QVariantList& arguments,
                          QVariantMap options) {
    // With prefix glyphdeck, a first request and bus name :1.42, the handle is glyphdeck1 and the
    // path ends in 1_42/glyphdeck1. The portal builds its path from handle_token, so the two must
    // agree.
    const QString handle = tokenPrefix_ + QString::number(++sent_);
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (!path_.isEmpty())
        listen(path_, false);
    path_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, handle);
    listen(path_, true);
    options.insert(QStringLiteral("handle_token"), handle);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface_, method);
    for (const QVariant& argument : arguments)
        call << argument;
    call << options;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), receiver_);
    // The callback holds copies of refused_ and method and so needs nothing of this object; with
    // the receiver as context it is dropped when the receiver goes.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver_,
                     [refused = refused_, method](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (finished->isError())
                             refused(method, finished->reply());
                     });
}

void PortalRequests::listen(const QString& path, bool on) {
    const QString interface = QStringLiteral("org.freedesktop.portal.Request");
    const QString name = QStringLiteral("Response");
    if (on)
        bus_.connect(kPortalService, path, interface, name, receiver_, responseSlot_);
    else
        bus_.disconnect(kPortalService, path, interface, name, receiver_, responseSlot_);
}

} // namespace gd::gnome

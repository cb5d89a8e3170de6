#include "portal_registry.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace gd::gnome {

void registerWithPortal(QDBusConnection& bus, const QString& appId) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    call << appId << QVariantMap();
    // A portal without the Registry answers with an error, which changes nothing.
    bus.call(call, QDBus::Block, 5000);
}

} // namespace gd::gnome

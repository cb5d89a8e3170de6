#include "portal_registry.h"

#include <QDBusMessage>
#include <QVariantMap>

#include "portal_request.h"

namespace gd::gnome {

void registerWithPortal(QDBusConnection& bus, const QString& appId) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    call << appId << QVariantMap();
    // A portal without the Registry answers with an error, which changes nothing.
    bus.call(call, QDBus::Block, 5000);
}

} // namespace gd::gnome

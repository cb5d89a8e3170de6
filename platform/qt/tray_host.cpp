/*
 * Asks the session bus whether a tray watcher is registered; without a bus interface the answer is
 * Embedding.
 */
#include "tray_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace gd::qt {

TrayHost desktopTrayHost() {
    const auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))
               ? TrayHost::StatusNotifier
               : TrayHost::Embedding;
}

} // namespace gd::qt

#pragma once
// A program that runs outside a sandbox tells the portal who it is (the host Registry, where the
// portal offers it): what the portal keeps for an application (its global shortcuts, its remote
// desktop permission) is kept under that id, and newer portals refuse some requests without
// one. It has to come before any other request on the connection.
#include <QDBusConnection>
#include <QString>

namespace gd::gnome {

// appId: the basename of the program's .desktop file. Nothing where no Registry answers.
void registerWithPortal(QDBusConnection& bus, const QString& appId);

} // namespace gd::gnome

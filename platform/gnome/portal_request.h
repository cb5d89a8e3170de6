#pragma once
// Requests to an xdg-desktop-portal interface, whose answers come as the Response signal of a
// Request object. Its path follows from our bus name and the request's token, so the answer is
// listened for before the call is made and cannot be missed. One request is answered at a time:
// a new one stops listening to the one before.
//
//   PortalRequests requests(bus, interface, "gdshortcuts", this, SLOT(response(uint, QVariantMap)),
//                           [](const QString& method, const QDBusMessage& error) { ... });
//   requests.send("CreateSession", {}, options);
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace gd::gnome {

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

class PortalRequests {
  public:
    // refused: the call itself failed (the portal answers no Response then).
    using Refused = std::function<void(const QString& method, const QDBusMessage& error)>;

    // The receiver's responseSlot takes (uint response, QVariantMap results); tokenPrefix names
    // the program's requests.
    PortalRequests(QDBusConnection bus, QString interface, QString tokenPrefix, QObject* receiver,
                   const char* responseSlot, Refused refused);

    void send(const QString& method, const QVariantList& arguments, QVariantMap options);

  private:
    void listen(const QString& path, bool on);

    QDBusConnection bus_;
    QString interface_;
    QString tokenPrefix_;
    QObject* receiver_;
    const char* responseSlot_;
    Refused refused_;
    QString path_; // the request being answered
    int sent_ = 0;
};

} // namespace gd::gnome

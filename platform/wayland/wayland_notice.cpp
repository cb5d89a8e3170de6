/*
 * Shows the reason why typing cannot be delivered in a message box. tellIfWaylandSession() is the
 * conditional way in and hands over to tellWaylandNotice(), which words the text for the Qt
 * platform in use and presents the box.
 */
#include "wayland_notice.h"

#include <QGuiApplication>

#include "display_session.h"
#include "message_box.h"

namespace gd::wayland {

void tellIfWaylandSession(bool waylandSession, const QString& caption, const QString& programName,
                          const std::string& whyNot) {
    if (!waylandSession || whyNot.empty())
        return;
    tellWaylandNotice(caption, programName, whyNot);
}

void tellWaylandNotice(const QString& caption, const QString& programName,
                       const std::string& whyNot) {
    // On XWayland the X11 clipboard is ours whichever window is in front.
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    auto* box = new qt::MessageBox(
        caption,
        QString::fromStdString(waylandSessionNotice(programName.toStdString(), whyNot, onX11)),
        QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    box->setObjectName(QStringLiteral("waylandNotice"));
    // No pointer to the box is kept, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->present();
}

} // namespace gd::wayland

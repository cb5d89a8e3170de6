#include "wayland_reactivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace gd::wayland {

void keepFocusWhereTheCompositorPutIt(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    // The plugin ties focusObjectChanged to a function whose context is the application itself,
    // the one such connection Qt makes (the only receiver at all on KWin, counted).
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
    // The plugin reads the attribute from the window's property, which Qt sets from it when it
    // makes the native window; one already made is told directly.
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    if (QWindow* handle = window.windowHandle())
        handle->setProperty("_q_showWithoutActivating", true);
}

} // namespace gd::wayland

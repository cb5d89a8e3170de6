#include "wayland_reactivation.h"

#include <QGuiApplication>

namespace gd::wayland {

void keepFocusWhereTheCompositorPutIt() {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    // The plugin ties focusObjectChanged to a function whose context is the application itself,
    // the one such connection Qt makes (the only receiver at all on KWin, counted).
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
}

} // namespace gd::wayland

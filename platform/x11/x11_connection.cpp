/*
 * Hands out Qt's xcb connection, its Xlib display and the default root window together, or nothing
 * when the platform is not xcb or a handle is null.
 */
#include "x11_connection.h"

#include <QGuiApplication>

#include "xlib_calls.h"

namespace gd::x11 {

std::optional<X11Connection> qtX11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !x11->display())
        return std::nullopt;
    return X11Connection{x11->connection(), x11->display(),
                         xlib::defaultRootWindow(x11->display())};
}

} // namespace gd::x11

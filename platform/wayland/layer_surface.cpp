#include "layer_surface.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "wayland_connection.h"

#if GD_HAVE_LAYER_SHELL
#include <LayerShellQt/Window>
#endif

namespace gd::wayland {
namespace {

std::string text(QPoint position) {
    return std::to_string(position.x()) + "," + std::to_string(position.y());
}

} // namespace

std::unique_ptr<KeypadLayerSurface> KeypadLayerSurface::make(QWidget& window, std::string& whyNot) {
    if (const char* wanted = std::getenv("GLYPHDECK_LAYER_SHELL");
        wanted && std::strcmp(wanted, "0") == 0) {
        whyNot = "GLYPHDECK_LAYER_SHELL=0";
        return nullptr;
    }
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        whyNot = "Qt does not run on Wayland";
        return nullptr;
    }
#if GD_HAVE_LAYER_SHELL
    // layer-shell-qt leaves the window an ordinary one where the protocol is missing, silently:
    // asked first, so that the trace can tell.
    const auto connection = Connection::open();
    if (!connection || !connection->offers("zwlr_layer_shell_v1")) {
        whyNot = "the compositor offers no layer-shell (zwlr_layer_shell_v1)";
        return nullptr;
    }
    // The layer surface is made with the platform window, before the window is first shown.
    window.createWinId();
    LayerShellQt::Window* layer = LayerShellQt::Window::get(window.windowHandle());
    if (!layer) {
        whyNot = "layer-shell-qt gives no layer surface";
        return nullptr;
    }
    layer->setLayer(LayerShellQt::Window::LayerTop);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setAnchors({LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorLeft});
    // It takes no room from the windows beside it: they keep their places under it.
    layer->setExclusiveZone(-1);
    layer->setScope(QCoreApplication::applicationName());
    // The output the window is on, not the compositor's choice, so that its size bounds a drag.
    layer->setScreenConfiguration(LayerShellQt::Window::ScreenFromQWindow);
    // Qt shows tooltips in the active window only, which this one never is.
    window.setAttribute(Qt::WA_AlwaysShowToolTips);
    return std::unique_ptr<KeypadLayerSurface>(new KeypadLayerSurface(
        window, [layer](QPoint at) { layer->setMargins(QMargins(at.x(), at.y(), 0, 0)); }));
#else
    (void)window;
    whyNot = "built without layer-shell-qt";
    return nullptr;
#endif
}

KeypadLayerSurface::KeypadLayerSurface(QWidget& window, std::function<void(QPoint)> moveTo)
    : window_(&window), moveTo_(std::move(moveTo)) {
    window.installEventFilter(this);
}

KeypadLayerSurface::~KeypadLayerSurface() {
    if (window_)
        window_->removeEventFilter(this);
}

void KeypadLayerSurface::setTrace(Trace trace) {
    trace_ = std::move(trace);
    tracePlace();
}

void KeypadLayerSurface::tracePlace() const {
    // Once drawn, so that what reads the trace finds the surface on the screen; glyphdeck's
    // window comes after its start-up box, once the trace may have been given.
    if (trace_ && drawn_)
        trace_("window: a layer surface, never focused, at " + text(position_) + " of " +
               std::to_string(window_->width()) + "x" + std::to_string(window_->height()));
}

bool KeypadLayerSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // The first time only: the place the window was given before it was shown (glyphdeck's
        // designed one). Shown again, it keeps the one it has.
        if (!shown_) {
            shown_ = true;
            place(window_->pos());
        }
        return false;
    case QEvent::Paint:
        if (!drawn_) {
            drawn_ = true;
            tracePlace();
        }
        return false;
    case QEvent::MouseButtonPress: {
        // Presses the keys and the menu bar do not take for themselves come here.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        dragging_ = true;
        dragFrom_ = mouse->position();
        window_->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragging_)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        dragging_ = false;
        window_->unsetCursor();
        // The surface moves once, where the button is let go: while it stays put, the pointer's
        // positions are all in one frame (the compositor sends them relative to the surface as
        // it last placed it, which a move in the middle of a drag would leave unknown).
        moveBy((mouse->position() - dragFrom_).toPoint());
        return true;
    }
    default:
        return false;
    }
}

void KeypadLayerSurface::moveBy(QPoint delta) {
    if (delta.isNull())
        return;
    place(position_ + delta);
    if (trace_)
        trace_("window: moved to " + text(position_));
}

void KeypadLayerSurface::place(QPoint position) {
    // Kept on its output: never pushed wholly out of reach.
    if (const QScreen* screen = window_->screen()) {
        const QSize room = screen->geometry().size() - window_->size();
        position.setX(std::clamp(position.x(), 0, std::max(0, room.width())));
        position.setY(std::clamp(position.y(), 0, std::max(0, room.height())));
    }
    position_ = position;
    moveTo_(position);
    window_->update();
}

} // namespace gd::wayland

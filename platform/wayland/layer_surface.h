#pragma once
// The keypad window as a layer surface (wlr-layer-shell, through layer-shell-qt) where Qt runs on
// Wayland, the build has layer-shell-qt and the compositor offers the protocol: above the
// windows, and never given the keyboard focus, so that a click on a key leaves the focus in the
// user's window and the delivery pastes there at once. Elsewhere the window stays an ordinary
// one, which a click activates and the delivery leaves again. GLYPHDECK_LAYER_SHELL=0 keeps the
// ordinary window where a layer surface could be.
//
// A layer surface is placed by its client alone: anchored at the output's top left, at the
// position the window was given before it was shown, and moved by a drag (the left button on
// the window's background, or the right button anywhere on it, keys included, which ignore that
// button). The place is the surface's own and kept while the program runs, hidden or shown.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace gd::wayland {

class KeypadLayerSurface final : public QObject {
  public:
    using Trace = std::function<void(std::string_view)>;

    // Before window is first shown. Null, with the reason in whyNot, where the window stays an
    // ordinary one.
    static std::unique_ptr<KeypadLayerSurface> make(QWidget& window, std::string& whyNot);
    ~KeypadLayerSurface() override;

    // Where the surface is and each place the user drags it to, for the verbose trace.
    void setTrace(Trace trace);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // moveTo places the surface, its top left corner at a point of its output.
    KeypadLayerSurface(QWidget& window, std::function<void(QPoint)> moveTo);
    void tracePlace() const;
    void moveBy(QPoint delta);
    void place(QPoint position);

    QPointer<QWidget> window_;
    std::function<void(QPoint)> moveTo_;
    Trace trace_;
    QPoint position_;
    bool shown_ = false;
    bool drawn_ = false;
    bool dragging_ = false;
    QPointF dragFrom_;
};

} // namespace gd::wayland

/*
 * Puts a delivery's text on the clipboard by way of a line edit: the text is set and selected
 * there, and the selection is what gets copied. Staging happens at once or is put off to the event
 * loop; both copying methods first finish one that was put off, so they do not read the text
 * before it.
 */
#include "qt_delivery_ports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <utility>

#include "transient_text.h"

namespace gd::qt {

QtDeliveryPorts::QtDeliveryPorts(QLineEdit& staging, const Trace& trace, std::function<void()> poke)
    : staging_(staging), trace_(trace) {
    stageTimer_.setSingleShot(true);
    QObject::connect(&stageTimer_, &QTimer::timeout, [this] { stagePending(); });
    wake_.setSingleShot(true);
    // Qt's default coarse timers may be off by up to 5% of the interval.
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, std::move(poke));
}

void QtDeliveryPorts::copy(const std::u16string& text) {
    stage(text);
    copySelection();
}

void QtDeliveryPorts::stage(const std::u16string& text) {
    // Drops a staging still to come, which would otherwise overwrite this newer text when its
    // timer fires.
    pendingStage_.reset();
    stageTimer_.stop();
    staging_.setText(QString::fromStdU16String(text));
    staging_.selectAll();
}

QString QtDeliveryPorts::stageSoon(const std::u16string& text) {
    pendingStage_ = QString::fromStdU16String(text).left(staging_.maxLength()); // as setText()
    stageTimer_.start(0);
    return *pendingStage_;
}

void QtDeliveryPorts::stagePending() {
    if (!pendingStage_)
        return;
    // Taken and emptied in one step, so a later call finds nothing left to do.
    const QString text = *std::exchange(pendingStage_, std::nullopt);
    stageTimer_.stop();
    staging_.setText(text);
    staging_.selectAll();
}

void QtDeliveryPorts::copySelection() {
    stagePending();
    // Always a text, even an empty one: a key without text must not paste what the clipboard
    // held before.
    lastCopy_ = staging_.selectedText();
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(transientText(lastCopy_).release());
}

void QtDeliveryPorts::copyAsPrimary() {
    stagePending();
    QGuiApplication::clipboard()->setMimeData(transientText(staging_.selectedText()).release(),
                                              QClipboard::Selection);
}

std::int64_t QtDeliveryPorts::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtDeliveryPorts::wakeAt(std::int64_t deadlineMs) {
    // With nowMs() at 1000, a deadline of 1250 waits 250 ms and one of 900 waits 0. Starting the
    // timer again replaces the earlier deadline.
    wake_.start(static_cast<int>(std::max<std::int64_t>(0, deadlineMs - nowMs())));
}

OffscreenDeliveryPorts::OffscreenDeliveryPorts(QWidget& window, QLineEdit& staging,
                                               const Trace& trace, std::function<void()> poke)
    : QtDeliveryPorts(staging, trace, std::move(poke)), window_(window) {}

bool OffscreenDeliveryPorts::keypadActive() const {
    return window_.isActiveWindow();
}

} // namespace gd::qt

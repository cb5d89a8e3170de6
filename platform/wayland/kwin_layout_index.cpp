/*
 * Caches KWin's current layout index: the constructor subscribes to the change signal, then asks
 * once, and later signals or refresh() calls overwrite the number. Only a signal that brings a
 * different index runs the callback; refresh() stays silent, so its caller has to act on the new
 * value itself.
 */
#include "kwin_layout_index.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace gd::wayland {
namespace {

const QString kService = QStringLiteral("org.kde.keyboard");
const QString kPath = QStringLiteral("/Layouts");
const QString kInterface = QStringLiteral("org.kde.KeyboardLayouts");
constexpr int kCallTimeoutMs = 1000;

} // namespace

KWinLayoutIndex::KWinLayoutIndex(std::function<void()> changed) : changed_(std::move(changed)) {
    // By the service's name: the signal still comes once KWin offers the interface later.
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface,
                                          QStringLiteral("layoutChanged"), this,
                                          SLOT(onLayoutChanged(uint)));
    refresh();
}

void KWinLayoutIndex::refresh() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("getLayout")),
        QDBus::Block, kCallTimeoutMs);
    // An error reply, no reply within the timeout and a reply without arguments all end at index
    // 0, the first layout, replacing what was known before.
    const bool told = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    current_ = told ? reply.arguments().first().toUInt() : 0;
}

void KWinLayoutIndex::onLayoutChanged(uint index) {
    if (index == current_)
        return;
    current_ = index;
    if (changed_)
        changed_();
}

} // namespace gd::wayland

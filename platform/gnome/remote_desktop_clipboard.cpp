/*
 * Offers text as the clipboard of a running remote desktop session and serves it to the programs
 * that read it. copy() announces the types; the session then signals each read as a transfer with
 * a type and a serial, and transfer() asks selection_ what to give. write() gets a descriptor from
 * the session, writes the text and reports the serial as done. After a paste, settled_ delays
 * selection_.pasteAnswered() for a moment. The portal and mutter differ in object paths, argument
 * lists and key spelling, so the calls are built in two forms.
 */
#include "remote_desktop_clipboard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QStringList>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "remote_desktop.h"
#include "transient_text.h"

namespace gd::gnome {
namespace {

const QString kMutterService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kMutterSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString kPortalClipboard = QStringLiteral("org.freedesktop.portal.Clipboard");

// GTK asks for the first; X11 programs, through mutter's bridge, for UTF8_STRING. The transient
// mark as on the X11 clipboard (transient_text.h).
const QStringList kTextTypes{QStringLiteral("text/plain;charset=utf-8"),
                             QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING")};

constexpr int kWriteTimeoutMs = 1000; // a reader that takes no more of a short text is gone

// The field reads our answer from mutter after we have written it, and GTK drops a read that a
// new clipboard overtakes (and pastes the new text instead). Traced on mutter 48 with both cores
// loaded (stress-ng): ten pastes, each next copy made at once after the answer, lost one in three
// of six runs; made 50 ms after it, none in six.
constexpr int kPasteReadSettleMs = 50;

// The whole of data into fd, which may be non-blocking.
bool writeAll(int fd, const QByteArray& data) {
    // A write may take only part: of 10 bytes with 4 taken, done is 4 and the next write sends the
    // 6 from there. Empty data skips the loop and counts as written.
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, data.size() - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            // The limit holds for each wait, not for the whole text, so a slow reader that keeps
            // taking bytes is not cut off. A write interrupted by a signal (EINTR) is simply tried
            // again.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, kWriteTimeoutMs) <= 0)
                return false;
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

RemoteDesktopClipboard::RemoteDesktopClipboard(RemoteDesktop& desktop,
                                               std::function<void(std::string_view)> trace,
                                               std::function<void()> poke)
    : desktop_(desktop), trace_(std::move(trace)), poke_(std::move(poke)) {
    // One shot, so an answered paste is reported once. poke_ is called without a test, unlike
    // trace_, so it must hold a function.
    settled_.setSingleShot(true);
    settled_.setInterval(kPasteReadSettleMs);
    connect(&settled_, &QTimer::timeout, this, [this] {
        selection_.pasteAnswered();
        poke_();
    });
}

RemoteDesktopClipboard::~RemoteDesktopClipboard() = default;

bool RemoteDesktopClipboard::on() const {
    return desktop_.clipboardOn();
}

bool RemoteDesktopClipboard::portal() const {
    return desktop_.route() == RemoteDesktop::Route::Portal;
}

void RemoteDesktopClipboard::listen() {
    // The session's path serves as the mark: further copies in the same session find it equal and
    // do not subscribe again.
    if (listening_ == desktop_.session())
        return;
    listening_ = desktop_.session();
    QDBusConnection& bus = desktop_.bus();
    // The portal signals for its sessions from one object and passes the session along, which the
    // slots compare with listening_. Mutter signals from the session's own path, so its slots need
    // no such check.
    if (portal()) {
        bus.connect(kPortalService, kPortalPath, kPortalClipboard,
                    QStringLiteral("SelectionOwnerChanged"), this,
                    SLOT(portalOwnerChanged(QDBusObjectPath, QVariantMap)));
        bus.connect(kPortalService, kPortalPath, kPortalClipboard,
                    QStringLiteral("SelectionTransfer"), this,
                    SLOT(portalTransfer(QDBusObjectPath, QString, uint)));
    } else {
        bus.connect(kMutterService, listening_, kMutterSession,
                    QStringLiteral("SelectionOwnerChanged"), this,
                    SLOT(mutterOwnerChanged(QVariantMap)));
        bus.connect(kMutterService, listening_, kMutterSession, QStringLiteral("SelectionTransfer"),
                    this, SLOT(mutterTransfer(QString, uint)));
    }
}

void RemoteDesktopClipboard::copy(const std::u16string& text) {
    // Subscribed before the text is offered, so that the first read of it is not missed.
    listen();
    // A timer still running belongs to the text before; left on, it would report a paste as
    // answered after the new text was offered.
    settled_.stop();
    selection_.offered(QString::fromStdU16String(text).toStdString());
    QStringList types = kTextTypes;
    types << QString::fromLatin1(qt::kTransientHintFormat);
    QDBusMessage call;
    if (portal()) {
        call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalClipboard,
                                              QStringLiteral("SetSelection"));
        // The key is mime_types for the portal but mime-types for mutter; the owner signals differ
        // in the same way.
        call << QVariant::fromValue(QDBusObjectPath(desktop_.session()))
             << QVariantMap{{QStringLiteral("mime_types"), types}};
    } else {
        call = QDBusMessage::createMethodCall(kMutterService, desktop_.session(), kMutterSession,
                                              QStringLiteral("SetSelection"));
        call << QVariantMap{{QStringLiteral("mime-types"), types}};
    }
    auto* watcher = new QDBusPendingCallWatcher(desktop_.bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (finished->isError() && trace_)
                    trace_(("clipboard: the session refused our text (" +
                            finished->error().message() + ")")
                               .toStdString());
            });
    if (trace_)
        trace_("clipboard: offered as the remote desktop session's");
}

void RemoteDesktopClipboard::mutterOwnerChanged(const QVariantMap& options) {
    // A missing key reads as false and so as another program's clipboard.
    ownerChanged(options.value(QStringLiteral("session-is-owner")).toBool());
}

void RemoteDesktopClipboard::portalOwnerChanged(const QDBusObjectPath& session,
                                                const QVariantMap& options) {
    if (session.path() == listening_)
        ownerChanged(options.value(QStringLiteral("session_is_owner")).toBool());
}

void RemoteDesktopClipboard::ownerChanged(bool ours) {
    // selection_ is updated before poke_ runs, so that whoever is poked finds the new owner.
    selection_.ownerChanged(ours);
    if (!ours && trace_)
        trace_("clipboard: another program's now");
    poke_();
}

void RemoteDesktopClipboard::mutterTransfer(const QString& mimeType, uint serial) {
    transfer(mimeType, serial);
}

void RemoteDesktopClipboard::portalTransfer(const QDBusObjectPath& session, const QString& mimeType,
                                            uint serial) {
    if (session.path() == listening_)
        transfer(mimeType, serial);
}

// Each transfer is finished with SelectionWriteDone, with false where there is nothing to give.
// The transient mark is answered without selection_.requested(), so reading it does not count as a
// paste.
void RemoteDesktopClipboard::transfer(const QString& mimeType, uint serial) {
    if (mimeType == QLatin1String(qt::kTransientHintFormat)) {
        if (selection_.owned())
            write(serial, QByteArray(qt::kTransientHintValue), false);
        else
            writeDone(serial, false);
        return;
    }
    const auto request = selection_.requested();
    if (!request) {
        writeDone(serial, false);
        return;
    }
    write(serial, QByteArray::fromStdString(request->text), request->paste);
    // Until the paste's answer is written a new copy waits; mutter's own copy lets the paste go.
    poke_();
}

void RemoteDesktopClipboard::write(uint serial, const QByteArray& data, bool paste) {
    QDBusMessage call;
    if (portal()) {
        call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalClipboard,
                                              QStringLiteral("SelectionWrite"));
        call << QVariant::fromValue(QDBusObjectPath(listening_)) << serial;
    } else {
        call = QDBusMessage::createMethodCall(kMutterService, listening_, kMutterSession,
                                              QStringLiteral("SelectionWrite"));
        call << serial;
    }
    // The descriptor comes in a later event, so the callback carries its own serial, data and
    // paste flag, and several reads can be under way at once.
    auto* watcher = new QDBusPendingCallWatcher(desktop_.bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial, data, paste](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                // Ours alone once taken, so that closing it ends the reader's text.
                const int fd = reply.isError() ? -1 : reply.value().takeFileDescriptor();
                const bool written = fd >= 0 && writeAll(fd, data);
                if (fd >= 0)
                    ::close(fd);
                // Reported after the close, and also when no descriptor came, so that the session
                // can finish the serial either way.
                writeDone(serial, written);
                if (trace_)
                    trace_(!written ? "clipboard: a read of the session's text failed"
                           : paste  ? "clipboard fetched through the remote desktop session"
                                    : "clipboard read through the remote desktop session");
                // Only a paste written in full starts the 50 ms wait, and another one within that
                // time starts it afresh.
                if (written && paste)
                    settled_.start();
            });
}

void RemoteDesktopClipboard::writeDone(uint serial, bool written) {
    QDBusMessage call;
    if (portal()) {
        call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalClipboard,
                                              QStringLiteral("SelectionWriteDone"));
        call << QVariant::fromValue(QDBusObjectPath(listening_)) << serial << written;
    } else {
        call = QDBusMessage::createMethodCall(kMutterService, listening_, kMutterSession,
                                              QStringLiteral("SelectionWriteDone"));
        call << serial << written;
    }
    // Sent without waiting for a reply; a refusal would go unnoticed here.
    desktop_.bus().send(call);
}

} // namespace gd::gnome

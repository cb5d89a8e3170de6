#pragma once
// Our copies as the selection of GNOME's remote-desktop session, where the session's clipboard is
// on (RemoteDesktop::clipboardOn()): offered with SetSelection, each read answered through
// SelectionWrite when the compositor asks (SelectionTransfer), on mutter's interface or the
// portal's Clipboard alike. The paste's own read is told from mutter's as SessionSelection
// explains, so a delivery no longer waits on the X11 clipboard's bridge; the next copy goes a
// moment after the paste's answer, once the field has read it from the compositor. Off (the
// session not yet started, or without a clipboard), the keypad's ports use the X11 clipboard.
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <string_view>

#include "outside_clipboard.h"
#include "session_selection.h"

class QDBusObjectPath;

namespace gd::gnome {

class RemoteDesktop;

class RemoteDesktopClipboard final : public QObject, public x11::OutsideClipboard {
    Q_OBJECT

  public:
    // poke: the delivery looks again (the compositor answered or asked).
    RemoteDesktopClipboard(RemoteDesktop& desktop, std::function<void(std::string_view)> trace,
                           std::function<void()> poke);
    ~RemoteDesktopClipboard() override;

    bool on() const override;
    void copy(const std::u16string& text) override;
    bool clipboardFetched() const override { return selection_.fetched(); }
    bool clipboardTakenIn() const override { return selection_.takenIn(); }
    void pasteQueued() override { selection_.pasteQueued(); }

  private slots:
    void mutterOwnerChanged(const QVariantMap& options);
    void mutterTransfer(const QString& mimeType, uint serial);
    void portalOwnerChanged(const QDBusObjectPath& session, const QVariantMap& options);
    void portalTransfer(const QDBusObjectPath& session, const QString& mimeType, uint serial);

  private:
    void listen();
    void ownerChanged(bool ours);
    void transfer(const QString& mimeType, uint serial);
    void write(uint serial, const QByteArray& data, bool paste);
    void writeDone(uint serial, bool written);
    bool portal() const;

    RemoteDesktop& desktop_;
    std::function<void(std::string_view)> trace_;
    std::function<void()> poke_;
    SessionSelection selection_;
    QString listening_; // the session whose signals are connected
    QTimer settled_;    // the field has had time to read the paste's answer
};

} // namespace gd::gnome

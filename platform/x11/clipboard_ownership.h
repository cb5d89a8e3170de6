#pragma once
// Our copies on the X clipboard, made through Qt: whose the clipboard is, asked of the server;
// a copy the server refused for an earlier time, made again once the server's time reached Qt;
// the mark that tells other keypads our text still waits for its paste.
//
// Whose the clipboard is, is asked of the server: Qt ignores the news that another program took
// it when that program's copy has the same time as ours, which happens whenever both last heard
// of the same event.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "trace.h"

class QWidget;

namespace gd::x11 {

class X11Session;

class ClipboardOwnership {
  public:
    // copyAgain puts our last text on the clipboard through Qt once more.
    ClipboardOwnership(QWidget& window, X11Session& session, const qt::Trace& trace,
                       std::function<void()> copyAgain);

    // Our text (UTF-8) has just gone to Qt's clipboard, or, with the time it was taken at, to
    // our own (OwnClipboard).
    void copied(std::string text, std::optional<std::uint32_t> ownTime = std::nullopt);
    // The server's time, asked for when our copy was refused, has reached Qt.
    void timeArrived();
    // The target fetched the clipboard's text.
    void served();

    // The target fetched our last copy, or the clipboard is no longer ours.
    bool fetched() const { return fetched_ || !owned(); }
    // Our last copy waits for its fetch, as far as we have heard (the clipboard may have gone
    // to another program since: see fetched()).
    bool awaitingFetch() const { return !fetched_; }
    // The server kept the clipboard with a later owner: a paste now would paste their text.
    bool refused() const { return refused_; }
    bool anotherPasteAwaited() const;

  private:
    bool owned() const;
    void claim();

    QWidget& window_;
    X11Session& session_;
    const qt::Trace& trace_;
    std::function<void()> copyAgain_;
    std::string text_;                     // of our last copy
    std::optional<std::uint32_t> ownTime_; // of our last copy, taken on our own connection
    bool fetched_ = true;
    bool refused_ = false;
};

} // namespace gd::x11

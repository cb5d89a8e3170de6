#pragma once
// Our own copy's fetches answered from the event that asks, before Qt sees it: Qt interns the
// text's formats and names the requested target again (one round trip each) for every request,
// while the target waits. The answers are Qt's own for the targets a paste or a clipboard
// manager asks for (TARGETS, TIMESTAMP, the UTF-8 text types, the transient mark); every other
// request, one whose time is before our copy's, and any while the copy's time is not known
// yet, are left to Qt.
//
// The copy's time is the one the server tells every client that watches the clipboard's owner
// (XFixes), as Qt does: a request naming an earlier time is for the text before ours, which Qt
// refuses, and so a late fetch of the previous paste never gets the next text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "root_window.h"

struct xcb_connection_t;

namespace gd::x11 {

struct SelectionRequested;

// The clipboard's owner changed (XFixes' selection notify), as the server tells it.
struct ClipboardOwnerChanged {
    XWindow owner;
    std::uint32_t ownerTime; // the time the new owner took it with
};

class CopyAnswers {
  public:
    // Larger texts go in pieces (INCR), which Qt does.
    static constexpr std::size_t kLargestAnswer = 64 * 1024;

    CopyAnswers(xcb_connection_t* connection, const RootWindow& root);

    // The server granted the clipboard to our copy of this text (UTF-8); it is answered for
    // once the server has told its time.
    void granted(std::string text);
    // The clipboard's new owner, told in the order the server gave it: one of our copies when
    // made by the client of ourWindow.
    void ownerChanged(const ClipboardOwnerChanged& change, XWindow ourWindow);
    // Another program took the clipboard.
    void lost() { current_.reset(); }
    // Our copy of this text, taken on a connection of our own for window at time (see
    // OwnClipboard), was granted: the copies made through Qt before it are over.
    void ownGranted(XWindow window, std::string text, std::uint32_t time);
    // Another client took the clipboard from that window.
    void ownLost() { own_.reset(); }

    // The XFixes notify of a change of the clipboard's owner; nullopt for any other event.
    std::optional<ClipboardOwnerChanged> ownerChange(const void* xcbEvent) const;
    // Answers a request for our copy; false, with nothing sent, when it is Qt's to answer. A
    // request to the window of our own copies is always answered, or refused.
    bool answer(const SelectionRequested& request);

  private:
    struct Copy {
        std::string text;
        std::uint32_t time;
    };
    // Answers from copy; false when the request is not one of those answered here.
    bool answerFrom(const Copy& copy, const SelectionRequested& request,
                    const std::vector<XAtom>& offered);
    void reply(const SelectionRequested& request, XAtom type, std::uint8_t format,
               std::uint32_t length, const void* data);

    xcb_connection_t* connection_;
    const RootWindow& root_;
    std::uint8_t xfixesFirstEvent_ = 0; // 0: no XFixes, nothing answered
    XAtom targets_, timestamp_, hint_;
    std::vector<XAtom> utf8Targets_;
    std::vector<XAtom> offered_; // TARGETS' answer, in Qt's order
    std::string granted_;        // the last granted copy's text
    int untold_ = 0;             // granted copies whose owner change has not come yet
    std::optional<Copy> current_;
    std::vector<XAtom> ownOffered_; // TARGETS' answer for our own copies: what is answered here
    XWindow ownWindow_ = 0;
    std::optional<Copy> own_;
};

} // namespace gd::x11

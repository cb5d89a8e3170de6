#include "clipboard_ownership.h"

#include <QWidget>

#include "x11_session.h"

namespace gd::x11 {

ClipboardOwnership::ClipboardOwnership(QWidget& window, X11Session& session, const qt::Trace& trace,
                                       std::function<void()> copyAgain)
    : window_(window), session_(session), trace_(trace), copyAgain_(std::move(copyAgain)) {}

bool ClipboardOwnership::owned() const {
    return sameClient(session_.snapshot().clipboardOwner(), window_.internalWinId(),
                      session_.root().resourceIdMask());
}

void ClipboardOwnership::copied(std::string text) {
    fetched_ = false;
    text_ = std::move(text);
    claim();
}

void ClipboardOwnership::claim() {
    // Qt takes the clipboard at the time of the last event it heard of. The server refuses it when
    // another program took it at a later time, as another keypad that heard of a later event does:
    // the paste would paste their text. The server's time now then goes to Qt, which hears of it
    // as a change on the root, and the copy is made again (timeArrived()).
    refused_ = !owned();
    if (refused_) {
        trace_("copy refused for an earlier time");
        session_.root().requestTime();
        return;
    }
    session_.pasteMark().set();
    session_.copyAnswers().granted(text_);
}

void ClipboardOwnership::timeArrived() {
    if (!refused_)
        return;
    copyAgain_();
    claim();
    if (!refused_)
        trace_("copied again");
}

void ClipboardOwnership::served() {
    fetched_ = true;
    session_.pasteMark().clear();
}

bool ClipboardOwnership::anotherPasteAwaited() const {
    return !owned() && session_.pasteMark().othersPending();
}

} // namespace gd::x11

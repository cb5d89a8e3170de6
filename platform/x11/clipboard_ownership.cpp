#include "clipboard_ownership.h"

#include <QWidget>

#include "x11_session.h"

namespace gd::x11 {

ClipboardOwnership::ClipboardOwnership(QWidget& window, X11Session& session, const qt::Trace& trace,
                                       std::function<void()> copyAgain)
    : window_(window), session_(session), trace_(trace), copyAgain_(std::move(copyAgain)) {}

bool ClipboardOwnership::owned() const {
    const XWindow owner = session_.snapshot().clipboardOwner();
    return (owner != 0 && owner == session_.ownClipboard().window()) ||
           sameClient(owner, window_.internalWinId(), session_.root().resourceIdMask());
}

void ClipboardOwnership::copied(std::string text, std::optional<std::uint32_t> ownTime) {
    fetched_ = false;
    text_ = std::move(text);
    ownTime_ = ownTime;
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
        session_.ownClipboard().lost();
        session_.root().requestTime();
        return;
    }
    session_.pasteMark().set();
    if (ownTime_)
        session_.copyAnswers().ownGranted(session_.ownClipboard().window(), text_, *ownTime_);
    else
        session_.copyAnswers().granted(text_);
}

void ClipboardOwnership::timeArrived() {
    if (!refused_)
        return;
    // Made again through Qt, whose time is the server's now.
    ownTime_.reset();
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

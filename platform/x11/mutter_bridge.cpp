#include "mutter_bridge.h"

#include <algorithm>

#include "delivery_settings.h"

namespace gd::x11 {

MutterBridge::MutterBridge(RootWindow& root, std::function<void()> poke)
    : root_(root), clipboard_(kBridgedFetchSettleMs) {
    settled_.setSingleShot(true);
    QObject::connect(&settled_, &QTimer::timeout, std::move(poke));
}

void MutterBridge::copied() {
    // The compositor must have seen the new owner before the paste; it fetches each new text at
    // once (mutter keeps a copy), which says so.
    clipboard_.copied();
    settled_.stop();
}

void MutterBridge::fetchedByAnother(XWindow requestor, XAtom property, std::uint32_t copyTime) {
    // It counts once the compositor has read our answer: the window reads it only after that,
    // and a mutter busy for half a second would otherwise still hold it when the settle ends.
    constexpr std::size_t kUnreadKept = 16; // each transfer has its own window: a bound only
    if (unread_.size() == kUnreadKept)
        unread_.erase(unread_.begin());
    unread_.push_back({requestor, property, copyTime});
    root_.watchProperties(requestor);
}

bool MutterBridge::answerRead(XWindow window, XAtom property, std::int64_t nowMs) {
    const auto fetch = std::find_if(unread_.begin(), unread_.end(), [&](const Fetch& f) {
        return f.requestor == window && f.property == property;
    });
    if (fetch == unread_.end())
        return false;
    const std::uint32_t copyTime = fetch->copyTime;
    unread_.erase(fetch);
    clipboard_.fetched(copyTime, nowMs);
    const auto settles = clipboard_.settlesAt();
    if (settles && *settles > nowMs && !settled_.isActive())
        settled_.start(static_cast<int>(*settles - nowMs));
    return true;
}

} // namespace gd::x11

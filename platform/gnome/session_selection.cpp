#include "session_selection.h"

#include <utility>

namespace gd::gnome {

void SessionSelection::offered(std::string text) {
    pending_.push_back(std::move(text));
    pasteQueued_ = false;
    pasteFetched_ = false;
}

void SessionSelection::ownerChanged(bool ours) {
    if (!ours) {
        current_.reset();
        return;
    }
    // Our word that the session owns the clipboard again, with no offer of ours behind it,
    // changes nothing.
    if (pending_.empty())
        return;
    current_ = std::move(pending_.front());
    pending_.pop_front();
    requests_ = 0;
}

std::optional<SessionSelection::Request> SessionSelection::requested() {
    if (!current_)
        return std::nullopt;
    ++requests_;
    // The first request for an offer is mutter's own copy; after our paste of the last offer,
    // the next is the paste's.
    const bool paste = requests_ > 1 && pending_.empty() && pasteQueued_ && !pasteFetched_;
    return Request{*current_, paste};
}

} // namespace gd::gnome

#include "bridged_clipboard.h"

namespace gd::x11 {
namespace {

// The X server's clock wraps after 49 days.
bool later(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

} // namespace

void BridgedClipboard::copied() {
    if (time_)
        previous_ = time_;
    time_.reset();
    takenIn_ = false;
    pasteQueued_ = false;
    pasteFetchedMs_.reset();
}

bool BridgedClipboard::ofOlderCopy(std::uint32_t copyTime) {
    if (copyTime == 0) // the bridge did not say: taken as the last copy's
        return false;
    if (time_)
        return copyTime != *time_;
    // The first time named after a copy that is later than the copy before is the new copy's;
    // a late fetch of an earlier copy names that copy's time.
    if (previous_ && !later(copyTime, *previous_))
        return true;
    time_ = copyTime;
    return false;
}

void BridgedClipboard::fetched(std::uint32_t copyTime, std::int64_t nowMs) {
    if (ofOlderCopy(copyTime))
        return;
    // The first fetch of a copy is the bridge's own; one after the paste was sent is the
    // paste's (a paste sent when waiting for the bridge timed out comes before both).
    if (takenIn_ && pasteQueued_ && !pasteFetchedMs_)
        pasteFetchedMs_ = nowMs;
    takenIn_ = true;
}

bool BridgedClipboard::pasteFetched(std::int64_t nowMs) const {
    return pasteFetchedMs_ && nowMs >= *pasteFetchedMs_ + settleMs_;
}

std::optional<std::int64_t> BridgedClipboard::settlesAt() const {
    if (!pasteFetchedMs_)
        return std::nullopt;
    return *pasteFetchedMs_ + settleMs_;
}

} // namespace gd::x11

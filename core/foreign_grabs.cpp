#include "foreign_grabs.h"

namespace gd {

void ForeignGrabs::grabBegan(std::int64_t nowMs) {
    if (open_) // a second grab before our press: the first was not ours
        foreign_ = open_;
    open_ = nowMs;
}

void ForeignGrabs::grabEnded() {
    // Our own grab ends only after our press has been read.
    if (open_)
        foreign_ = open_;
    open_.reset();
}

bool ForeignGrabs::ourPress(std::int64_t nowMs) {
    // The grab just before our press was ours (none is seen when the grab sits on the window
    // that has the focus).
    open_.reset();
    const bool recent = foreign_ && nowMs - *foreign_ <= kRecentMs;
    foreign_.reset();
    return recent;
}

} // namespace gd

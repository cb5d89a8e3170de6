/*
 * Writes one line per event to stderr when enabled, flushed at once.
 */
#include "trace.h"

#include <chrono>
#include <cstdio>

namespace gd::qt {

void Trace::operator()(std::string_view event) const {
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count();
    // A string_view need not end in a null, so its length is passed.
    std::fprintf(stderr, "%.6f %.*s\n", seconds, static_cast<int>(event.size()), event.data());
    std::fflush(stderr);
}

} // namespace gd::qt

#include "trace.h"

#include <cstdio>

#include "win32_api.h"

namespace gd::win32 {

Trace::Trace(bool enabled) : enabled_(enabled), startMs_(GetTickCount64()) {
    // A program of the GUI subsystem has no console of its own: write to the one it was started
    // from, if any.
    if (enabled_ && GetStdHandle(STD_ERROR_HANDLE) == nullptr &&
        AttachConsole(ATTACH_PARENT_PROCESS))
        std::freopen("CONOUT$", "w", stderr);
}

void Trace::event(std::string_view what) {
    if (!enabled_)
        return;
    const unsigned long long ms = GetTickCount64() - startMs_;
    std::fprintf(stderr, "%llu.%03llu %.*s\n", ms / 1000, ms % 1000, static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
}

} // namespace gd::win32

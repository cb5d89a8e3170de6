#pragma once
// Small shared pieces of the X11 bench tools: the display connection and the monotonic clock.
#include <X11/Xlib.h>

#include <poll.h>
#include <time.h>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the one clock every bench tool stamps with.
inline long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class XConnection {
  public:
    XConnection() : display_(XOpenDisplay(nullptr)) {}
    ~XConnection() {
        if (display_)
            XCloseDisplay(display_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    explicit operator bool() const { return display_ != nullptr; }
    Display* get() const { return display_; }

  private:
    Display* display_;
};

// Sleeps until the X connection has input or the time runs out; the caller reads the events.
inline void waitForEvent(Display* display, long long timeoutNs) {
    XFlush(display);
    if (XPending(display))
        return;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>((timeoutNs + 999999) / 1000000));
}

} // namespace bench

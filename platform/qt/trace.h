#pragma once
// Timestamped lines on stderr for --verbose runs: monotonic seconds (the clock of
// CLOCK_MONOTONIC, so tests and benchmarks can line them up with their own), then the event.
#include <string_view>

namespace gd::qt {

class Trace {
  public:
    explicit Trace(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }
    void operator()(std::string_view event) const;

  private:
    bool enabled_;
};

} // namespace gd::qt

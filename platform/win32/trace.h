#pragma once
// Timestamped events on the standard error stream, for --verbose runs, tests and benchmarks.
// Silent unless enabled.
#include <string_view>

namespace gd::win32 {

class Trace {
  public:
    explicit Trace(bool enabled);
    bool enabled() const { return enabled_; }
    void event(std::string_view what);

  private:
    bool enabled_;
    unsigned long long startMs_;
};

} // namespace gd::win32

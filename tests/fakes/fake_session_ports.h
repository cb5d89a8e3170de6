#pragma once
// The keys and the tray icon of a keypad session, recording what the session does with them.
#include <array>
#include <string>
#include <vector>

#include "session_ports.h"

namespace gd::test {

class FakeKeys : public KeyTextSource {
  public:
    std::u16string keyText(int key) const override { return texts.at(key - 1); }
    std::array<std::u16string, 16> texts;
};

class FakeTray : public TrayPort {
  public:
    explicit FakeTray(std::vector<std::string>& log) : log_(log) {}
    bool add() override {
        log_.push_back("tray add");
        shown = hostPresent;
        return hostPresent;
    }
    void remove() override {
        log_.push_back("tray remove");
        shown = false;
    }
    bool hostPresent = true;
    bool shown = false;

  private:
    std::vector<std::string>& log_;
};

} // namespace gd::test

#pragma once
// Notice of any key going down or up anywhere on the desktop (XInput2 raw key events on the
// root window), whoever has the focus or a grab. Used only while a delivery waits for the user to
// let go of the hotkey's modifiers; it reads no key, it only wakes the waiting step.
// It has its own connection, so that its XInput version does not meet Qt's.
#include <string>

namespace gd::x11 {

class KeyActivity {
  public:
    explicit KeyActivity(const std::string& displayName);
    ~KeyActivity();
    KeyActivity(const KeyActivity&) = delete;
    KeyActivity& operator=(const KeyActivity&) = delete;

    bool valid() const { return display_ != nullptr; }
    int fd() const;
    // Armed: key events are reported from the moment this returns.
    void setArmed(bool armed);
    bool armed() const { return armed_; }
    // Reads what arrived; true when a key went down or up.
    bool takeEvents();

  private:
    void* display_ = nullptr;
    int xinputOpcode_ = 0;
    bool armed_ = false;
};

} // namespace gd::x11

#pragma once
// What a keypad session needs of its front end besides hotkeys and delivery: the keys' current
// texts and the notification-area icon.
#include <string>

namespace gd {

// Key n's text as the user sees it now (keys are numbered from 1 in reading order).
class KeyTextSource {
  public:
    virtual ~KeyTextSource() = default;
    virtual std::u16string keyText(int key) const = 0;
};

class TrayPort {
  public:
    virtual ~TrayPort() = default;
    // False when the desktop has nowhere to show it; the keypad then stays as it is.
    virtual bool add() = 0;
    virtual void remove() = 0;
};

} // namespace gd

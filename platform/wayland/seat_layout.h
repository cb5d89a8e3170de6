#pragma once
// The seat's keyboard layout on a connection of its own, followed as it changes, for writing
// hotkeys as KWin's global shortcuts (shortcut_key.h). Needs the seat to have a keyboard: a real
// one, or a program's fake-input device.
#include <memory>

#include "virtual_keys.h"

namespace gd::wayland {

class Connection;
class EventPump;
class SeatKeymap;

class SeatLayout {
  public:
    // Null where no compositor answers or its seat has no keyboard.
    static std::shared_ptr<SeatLayout> open();
    ~SeatLayout();

    // kglobalaccelKey() in the current layout.
    int shortcutKey(HotkeyModifiers modifiers, VirtualKey key) const;

  private:
    SeatLayout();

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<SeatKeymap> keymap_;
    std::unique_ptr<EventPump> pump_;
};

} // namespace gd::wayland

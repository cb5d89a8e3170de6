#pragma once
// The seat's keyboard layout on a connection of its own, followed as it changes, for writing
// hotkeys as KWin's global shortcuts (shortcut_key.h): the keymap, and which of its layouts is
// the current one. Needs the seat to have a keyboard: a real one, or a program's fake-input
// device.
#include <functional>
#include <memory>

#include "virtual_keys.h"

namespace gd::wayland {

class Connection;
class EventPump;
class KWinLayoutIndex;
class SeatKeymap;

class SeatLayout {
  public:
    // Null where no compositor answers or its seat has no keyboard.
    static std::shared_ptr<SeatLayout> open();
    ~SeatLayout();

    // kglobalaccelKey() in the current layout.
    int shortcutKey(HotkeyModifiers modifiers, VirtualKey key) const;
    // Runs whenever shortcutKey() may give other keys: a new keymap, another layout of it.
    void onChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  private:
    SeatLayout();
    void changed();

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<SeatKeymap> keymap_;
    std::unique_ptr<KWinLayoutIndex> index_;
    std::unique_ptr<EventPump> pump_;
    std::function<void()> changed_;
};

} // namespace gd::wayland

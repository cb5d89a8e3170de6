#pragma once
// KWin's fake input as the program's keyboard. KWin offers the interface only to a program that
// a .desktop entry lists, at the program's own path, with
// X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input. Its keys are evdev codes that KWin reads
// through the seat's current layout, and they share the seat's keyboard state: a Shift the user
// still holds turns our Ctrl+V into Ctrl+Shift+V, and where the user switched to another layout
// of the keymap (us to Dvorak) the key of V on the first one types K.
#include <memory>
#include <set>

#include "key_device.h"
#include "seat_keymap.h"

namespace gd::wayland {

class Connection;
class KWinLayoutIndex;

class FakeInputKeyboard final : public KeyDevice {
  public:
    enum class Keys {
        OfFirstLayout,  // a key named as on the keymap's first layout, wherever it is now
        OfCurrentLayout // the key that types it in the layout KWin has current
    };
    // Null where the compositor does not offer fake input to this program.
    static std::unique_ptr<FakeInputKeyboard> create(Connection& connection,
                                                     Keys keys = Keys::OfFirstLayout);
    ~FakeInputKeyboard() override;
    FakeInputKeyboard(const FakeInputKeyboard&) = delete;
    FakeInputKeyboard& operator=(const FakeInputKeyboard&) = delete;

    std::uint32_t keycodeFor(std::uint32_t keysym) const override;
    void key(std::uint32_t keycode, bool down) override;
    bool sharesUserModifiers() const override { return true; }

    const SeatKeymap& keymap() const { return keymap_; }

  private:
    explicit FakeInputKeyboard(Connection& connection);

    Connection& connection_;
    SeatKeymap keymap_;
    std::unique_ptr<KWinLayoutIndex> layout_; // with Keys::OfCurrentLayout
    std::set<std::uint32_t> held_;
};

} // namespace gd::wayland

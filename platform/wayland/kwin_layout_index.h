#pragma once
// Which layout of the keymap KWin has current, from its keyboard interface on the session bus
// (org.kde.keyboard /Layouts). A keymap of several layouts (us,fr) switches between them by its
// xkb group, without a new keymap, and the group reaches only the focused window's keyboard:
// the seat's keymap alone does not say which layout a key types in. KWin offers the interface
// while it has more than one layout; without it the first is the current one.
#include <QObject>
#include <cstdint>
#include <functional>

namespace gd::wayland {

class KWinLayoutIndex final : public QObject {
    Q_OBJECT
  public:
    // changed, where given, runs whenever KWin says another layout became current.
    explicit KWinLayoutIndex(std::function<void()> changed);

    // The index KWin last told, 0 where it tells none.
    std::uint32_t current() const { return current_; }
    // Asks KWin again: after a new keymap its layouts, and which is current, may differ.
    void refresh();

  private slots:
    void onLayoutChanged(uint index);

  private:
    std::function<void()> changed_;
    std::uint32_t current_ = 0;
};

} // namespace gd::wayland

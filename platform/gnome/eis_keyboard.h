#pragma once
// A remote desktop session's keyboard through libei: the socket ConnectToEIS hands out is the
// sender side of an EIS connection, whose seat gives us a keyboard device with the compositor's
// keymap. Keys are pressed by keycode on that device, each in a frame of its own; a keysym
// becomes the key a program reads as it in a shortcut (Ctrl+V), in the group the device last
// said is current.
//
//   EisKeyboard keyboard(fd, "harfpad", {ready, lost, trace});  // takes fd
//   ...ready() once the device emulates: keyboard.key(XKB_KEY_v, true)
//
// The library's events are read as they come (a QSocketNotifier on its fd). lost() comes once,
// when the connection ends or the device goes before or after ready().
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct ei;
struct ei_device;
struct ei_event;
struct xkb_context;
struct xkb_keymap;
class QSocketNotifier;

namespace gd::gnome {

class EisKeyboard final : public QObject {
  public:
    struct Hooks {
        std::function<void()> ready;
        std::function<void(const QString& why)> lost;
        std::function<void(const QString&)> trace;
    };

    EisKeyboard(int fd, const QString& name, Hooks hooks);
    ~EisKeyboard() override;

    // The device emulates and has an xkb keymap.
    bool ready() const { return emulating_ && keymap_; }
    // False where the keymap has no key for keysym (nothing is sent).
    bool key(std::uint32_t keysym, bool down);

  private:
    void dispatch();
    void handle(ei_event* event);
    void deviceAdded(ei_device* device);
    bool readKeymap(ei_device* device);
    void lose(const QString& why);

    Hooks hooks_;
    ei* ei_ = nullptr;
    ei_device* device_ = nullptr; // our reference, while the seat has it
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::uint32_t group_ = 0;
    std::uint32_t sequence_ = 0;
    bool emulating_ = false;
    bool lost_ = false;
};

} // namespace gd::gnome

/*
 * Runs a libei sender connection from Qt's event loop and presses keys on the keyboard device it
 * offers. Socket activity leads to dispatch(), which drains the queued events into handle(); that
 * binds the seat, adopts a keyboard with a usable keymap and starts emulating once the device is
 * resumed. key() sends only while that state holds, using the keymap and the group last reported.
 * A refused socket, a disconnect and a removed device all end in lose(), after which no more
 * events are handled.
 */
#include "eis_keyboard.h"

#include <QSocketNotifier>
#include <cstring>
#include <libei.h>
#include <string>
#include <sys/mman.h>
#include <xkbcommon/xkbcommon.h>

#include "layout.h"

namespace gd::gnome {
namespace {

constexpr std::uint32_t kEvdevOffset = 8; // xkb's keycodes are evdev's plus 8

} // namespace

EisKeyboard::EisKeyboard(int fd, const QString& name, Hooks hooks)
    : hooks_(std::move(hooks)), ei_(ei_new_sender(nullptr)),
      context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    ei_configure_name(ei_, name.toUtf8().constData());
    // The library owns fd from here, also where it fails.
    if (const int error = ei_setup_backend_fd(ei_, fd); error != 0) {
        // libei returns a negative errno, hence the sign change. The lost hook runs inside the
        // constructor here, before the notifier exists.
        lose(QStringLiteral("libei refused the socket (%1)")
                 .arg(QString::fromLocal8Bit(strerror(-error))));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(ei_get_fd(ei_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { dispatch(); });
    // The connection's first events may be in already.
    dispatch();
}

EisKeyboard::~EisKeyboard() {
    // The notifier goes first because it watches a descriptor that belongs to ei_, released last.
    notifier_.reset();
    if (device_) {
        if (emulating_)
            ei_device_stop_emulating(device_);
        ei_device_unref(device_);
    }
    if (keymap_)
        xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
    ei_unref(ei_);
}

bool EisKeyboard::key(std::uint32_t keysym, bool down) {
    if (!ready())
        return false;
    const xkb::Keycode keycode = xkb::Layout(keymap_, group_).shortcutKey(keysym);
    // Codes below the offset have no evdev counterpart, and the subtraction below relies on their
    // being turned away. For example, xkb keycode 55 is sent as evdev 47.
    if (keycode < kEvdevOffset)
        return false;
    ei_device_keyboard_key(device_, keycode - kEvdevOffset, down);
    // A frame for each key: the compositor takes the keys of one frame as simultaneous.
    ei_device_frame(device_, ei_now(ei_));
    return true;
}

void EisKeyboard::dispatch() {
    if (lost_)
        return;
    ei_dispatch(ei_);
    while (ei_event* event = ei_get_event(ei_)) {
        handle(event);
        ei_event_unref(event);
        if (lost_)
            return;
    }
}

void EisKeyboard::handle(ei_event* event) {
    switch (ei_event_get_type(event)) {
    case EI_EVENT_DISCONNECT:
        lose(QStringLiteral("the compositor ended the libei connection"));
        break;
    case EI_EVENT_SEAT_ADDED:
        // Devices are offered only for capabilities bound on the seat; the null pointer ends the
        // argument list.
        ei_seat_bind_capabilities(ei_event_get_seat(event), EI_DEVICE_CAP_KEYBOARD, nullptr);
        break;
    case EI_EVENT_DEVICE_ADDED:
        deviceAdded(ei_event_get_device(event));
        break;
    case EI_EVENT_DEVICE_REMOVED:
        if (ei_event_get_device(event) == device_)
            lose(QStringLiteral("the compositor removed the libei keyboard"));
        break;
    case EI_EVENT_DEVICE_RESUMED:
        if (ei_event_get_device(event) == device_ && !emulating_) {
            // Each start of emulation takes a higher sequence number: 1 at first, 2 after a pause
            // and resume.
            ei_device_start_emulating(device_, ++sequence_);
            emulating_ = true;
            if (hooks_.ready)
                hooks_.ready();
        }
        break;
    case EI_EVENT_DEVICE_PAUSED:
        // Until it resumes, keys go the D-Bus way (ready() is false).
        if (ei_event_get_device(event) == device_)
            emulating_ = false;
        break;
    case EI_EVENT_KEYBOARD_MODIFIERS:
        group_ = ei_event_keyboard_get_xkb_group(event);
        break;
    default:
        break;
    }
}

void EisKeyboard::deviceAdded(ei_device* device) {
    // The first keyboard with a usable keymap is kept; later ones are ignored.
    if (device_ || !ei_device_has_capability(device, EI_DEVICE_CAP_KEYBOARD))
        return;
    if (!readKeymap(device)) {
        if (hooks_.trace)
            hooks_.trace(QStringLiteral("remote desktop: a libei keyboard without an xkb keymap, "
                                        "left alone"));
        return;
    }
    // The event only lends its device, and dispatch() releases the event right after handling, so
    // a reference of our own is needed. It is taken after the keymap was read, so a set device_
    // implies a set keymap_.
    device_ = ei_device_ref(device);
}

bool EisKeyboard::readKeymap(ei_device* device) {
    ei_keymap* keymap = ei_device_keyboard_get_keymap(device);
    if (!keymap || ei_keymap_get_type(keymap) != EI_KEYMAP_TYPE_XKB)
        return false;
    const std::size_t size = ei_keymap_get_size(keymap);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, ei_keymap_get_fd(keymap), 0);
    if (data == MAP_FAILED)
        return false;
    // The text may end in a NUL of its own.
    const auto* text = static_cast<const char*>(data);
    // strnlen stops at the mapping's end if there is no NUL. The copy supplies the terminator that
    // xkb needs and outlives the unmapping.
    const std::string keymapText(text, strnlen(text, size));
    munmap(data, size);
    keymap_ = xkb_keymap_new_from_string(context_, keymapText.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
    return keymap_ != nullptr;
}

void EisKeyboard::lose(const QString& why) {
    if (lost_)
        return;
    // Set before the hook runs, so a nested call does not report twice. dispatch() still reads
    // this member after the hook returns, so the hook must not delete the object directly.
    lost_ = true;
    emulating_ = false;
    if (notifier_)
        notifier_->setEnabled(false);
    if (hooks_.lost)
        hooks_.lost(why);
}

} // namespace gd::gnome

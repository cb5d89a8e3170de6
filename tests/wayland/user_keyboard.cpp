// The user's hands for Wayland end-to-end tests: a keyboard of its own that stays for the whole
// test (a seat has no keyboard until one exists, and a short-lived one loses its first key): a
// virtual keyboard where the compositor offers one, else KWin's fake input (which KWin gives only
// to a program its .desktop entry lists).
// Reads commands from stdin, one a line, and answers each on stdout once the compositor has
// handled it:
//   down NAME | up NAME | tap NAME     NAME is an xkb keysym name: Shift_L, Super_L, c, 1; on
//                                      KWin's fake input the key that types it on US, whatever
//                                      layouts the seat has (a person's hands stay on the same
//                                      keys when the layout list changes)
//   click X Y                          the left button at X,Y of the screen (KWin's fake input,
//                                      else a virtual pointer of wlroots', made at the start:
//                                      a seat has no pointer until one exists, and a program
//                                      asks for its pointer only when the seat gains one, so
//                                      a pointer made at the first click would press its
//                                      button before the window under it could hear it)
//   move X Y                           the pointer to X,Y with no button
//   drag BUTTON X Y TO_X TO_Y          BUTTON (left or right) pressed at X,Y, the pointer moved
//                                      to TO_X,TO_Y in steps, the button let go there
// prints "ready" first, then per command "ok NS" (the CLOCK_MONOTONIC nanoseconds at which its
// input went out, so a benchmark measures from the press itself) or "error: ...".
#include <chrono>
#include <cstdint>
#include <iostream>
#include <linux/input-event-codes.h>
#include <memory>
#include <sstream>
#include <string>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "compiled_keymap.h"
#include "fake-input-client.h"
#include "fake_input_keyboard.h"
#include "layout.h"
#include "virtual_keyboard.h"
#include "wayland_connection.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

// A pointer of our own on wlroots compositors, made before the programs under test start and
// kept (as the keyboard is): its absolute motion is in proportion to an extent, the first
// output's size.
class VirtualPointer {
  public:
    explicit VirtualPointer(gd::wayland::Connection& connection) : connection_(connection) {}
    ~VirtualPointer() {
        if (pointer_)
            zwlr_virtual_pointer_v1_destroy(pointer_);
        if (output_)
            wl_output_destroy(output_);
    }

    bool click(int x, int y) {
        return moveTo(x, y) && button(BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED) &&
               button(BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    }

    // As a hand does: the pointer comes to rest on the point before a button goes down (a
    // button in the same batch as the pointer's first arrival is lost).
    bool moveTo(int x, int y) {
        if (!pointer_)
            return false;
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, 0, x, y, width_, height_);
        zwlr_virtual_pointer_v1_frame(pointer_);
        return connection_.roundtrip();
    }

    bool button(std::uint32_t code, wl_pointer_button_state state) {
        if (!pointer_)
            return false;
        zwlr_virtual_pointer_v1_button(pointer_, 0, code, state);
        zwlr_virtual_pointer_v1_frame(pointer_);
        return true;
    }

    // False where the compositor offers no virtual pointer.
    bool create() {
        auto* manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            connection_.bindOwn(zwlr_virtual_pointer_manager_v1_interface, 1));
        output_ = static_cast<wl_output*>(connection_.bindOwn(wl_output_interface, 1));
        if (!manager || !output_ || !connection_.seat())
            return false;
        static const wl_output_listener listener{
            .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {},
            .mode =
                [](void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t) {
                    auto& self = *static_cast<VirtualPointer*>(data);
                    if (flags & WL_OUTPUT_MODE_CURRENT) {
                        self.width_ = width;
                        self.height_ = height;
                    }
                },
            .done = nullptr,
            .scale = nullptr,
            .name = nullptr,
            .description = nullptr,
        };
        wl_output_add_listener(output_, &listener, this);
        pointer_ =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, connection_.seat());
        zwlr_virtual_pointer_manager_v1_destroy(manager);
        return connection_.roundtrip() && width_ > 0 && height_ > 0;
    }

  private:
    gd::wayland::Connection& connection_;
    wl_output* output_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// A person's click: the pointer moves there, then the left button goes down and up.
bool click(gd::wayland::Connection& connection, VirtualPointer& pointer, int x, int y) {
    org_kde_kwin_fake_input* fake = connection.fakeInput();
    if (!fake)
        return pointer.click(x, y);
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED})
        org_kde_kwin_fake_input_button(fake, BTN_LEFT, state);
    return true;
}

bool moveTo(gd::wayland::Connection& connection, VirtualPointer& pointer, int x, int y) {
    org_kde_kwin_fake_input* fake = connection.fakeInput();
    if (!fake)
        return pointer.moveTo(x, y);
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    return connection.roundtrip();
}

// A person's drag: the button goes down at x,y, the pointer moves to toX,toY in steps, each handled
// before the next, and the button comes up there.
bool drag(gd::wayland::Connection& connection, VirtualPointer& pointer, std::uint32_t code, int x,
          int y, int toX, int toY) {
    constexpr int kSteps = 8;
    org_kde_kwin_fake_input* fake = connection.fakeInput();
    const auto moveTo = [&](int px, int py) { return ::moveTo(connection, pointer, px, py); };
    const auto button = [&](wl_pointer_button_state state) {
        if (!fake)
            return pointer.button(code, state) && connection.roundtrip();
        org_kde_kwin_fake_input_button(fake, code, state);
        return connection.roundtrip();
    };
    if (!moveTo(x, y) || !button(WL_POINTER_BUTTON_STATE_PRESSED))
        return false;
    for (int step = 1; step <= kSteps; ++step)
        if (!moveTo(x + (toX - x) * step / kSteps, y + (toY - y) * step / kSteps))
            return false;
    return button(WL_POINTER_BUTTON_STATE_RELEASED);
}

// The keycode (evdev + 8) of the key that types keysym on the first level of a US keyboard.
class UsKeys {
  public:
    std::uint32_t keycodeFor(xkb_keysym_t keysym) const {
        return us_.get() ? gd::xkb::Layout(us_.get(), 0).firstLevelKey(keysym) : 0;
    }

  private:
    gd::xkb::CompiledKeymap us_{"us", ""};
};

} // namespace

int main() {
    using namespace gd::wayland;
    auto connection = Connection::open();
    if (!connection) {
        std::cerr << "user_keyboard: no Wayland compositor\n";
        return 1;
    }
    std::unique_ptr<KeyDevice> keyboard;
    std::unique_ptr<UsKeys> usKeys; // fake input's keys are read in the seat's keymap
    if (connection->virtualKeyboards()) {
        keyboard = VirtualKeyboard::create(*connection);
    } else {
        keyboard = FakeInputKeyboard::create(*connection);
        usKeys = std::make_unique<UsKeys>();
    }
    if (!keyboard) {
        std::cerr << "user_keyboard: the compositor offers no virtual keyboard or fake input\n";
        return 1;
    }
    VirtualPointer pointer(*connection);
    if (!connection->fakeInput())
        pointer.create(); // where there is none, a click answers so
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::string error;
        const auto sent = std::chrono::steady_clock::now();
        if (verb == "click") {
            int x = 0, y = 0;
            words >> x >> y;
            if (!click(*connection, pointer, x, y))
                error = "no pointer of ours here";
        } else if (verb == "move") {
            int x = 0, y = 0;
            words >> x >> y;
            if (!moveTo(*connection, pointer, x, y))
                error = "no pointer of ours here";
        } else if (verb == "drag") {
            std::string button;
            int x = 0, y = 0, toX = 0, toY = 0;
            words >> button >> x >> y >> toX >> toY;
            const std::uint32_t code = button == "right" ? BTN_RIGHT : BTN_LEFT;
            if (!drag(*connection, pointer, code, x, y, toX, toY))
                error = "no pointer of ours here";
        } else {
            std::string name;
            words >> name;
            const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
            std::uint32_t keycode = keysym && usKeys ? usKeys->keycodeFor(keysym) : 0;
            if (keycode == 0 && keysym)
                keycode = keyboard->keycodeFor(keysym);
            if (keycode == 0)
                error = "no key for " + name;
            if (keycode && (verb == "down" || verb == "tap"))
                keyboard->key(keycode, true);
            if (keycode && (verb == "up" || verb == "tap"))
                keyboard->key(keycode, false);
        }
        if (!error.empty()) {
            std::cout << "error: " << error << std::endl;
            continue;
        }
        if (!connection->roundtrip()) {
            std::cerr << "user_keyboard: the compositor went away\n";
            return 1;
        }
        std::cout
            << "ok "
            << std::chrono::duration_cast<std::chrono::nanoseconds>(sent.time_since_epoch()).count()
            << std::endl;
    }
    return 0;
}

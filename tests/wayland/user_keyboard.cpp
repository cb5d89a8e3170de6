// The user's hands for Wayland end-to-end tests: a keyboard of its own that stays for the whole
// test (a seat has no keyboard until one exists, and a short-lived one loses its first key): a
// virtual keyboard where the compositor offers one, else KWin's fake input (which KWin gives only
// to a program its .desktop entry lists).
// Reads commands from stdin, one a line, and answers each on stdout once the compositor has
// handled it:
//   down NAME | up NAME | tap NAME     NAME is an xkb keysym name: Shift_L, Super_L, c, 1
// prints "ready" first, then "ok" or "error: ..." per command.
#include <iostream>
#include <string>
#include <xkbcommon/xkbcommon.h>

#include "fake_input_keyboard.h"
#include "virtual_keyboard.h"
#include "wayland_connection.h"

int main() {
    using namespace gd::wayland;
    auto connection = Connection::open();
    if (!connection) {
        std::cerr << "user_keyboard: no Wayland compositor\n";
        return 1;
    }
    std::unique_ptr<KeyDevice> keyboard;
    if (connection->virtualKeyboards())
        keyboard = VirtualKeyboard::create(*connection);
    else
        keyboard = FakeInputKeyboard::create(*connection);
    if (!keyboard) {
        std::cerr << "user_keyboard: the compositor offers no virtual keyboard or fake input\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string verb, name;
    while (std::cin >> verb >> name) {
        const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        const std::uint32_t keycode = keysym ? keyboard->keycodeFor(keysym) : 0;
        if (keycode == 0) {
            std::cout << "error: no key for " << name << std::endl;
            continue;
        }
        if (verb == "down" || verb == "tap")
            keyboard->key(keycode, true);
        if (verb == "up" || verb == "tap")
            keyboard->key(keycode, false);
        if (!connection->roundtrip()) {
            std::cerr << "user_keyboard: the compositor went away\n";
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    return 0;
}

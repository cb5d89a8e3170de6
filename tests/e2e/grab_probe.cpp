// Tries to take a program's hotkey combinations from another client and says, per entry,
// whether it could ("held") or why not; gives them back at once. The end-to-end tests use it
// to see which combinations a keypad holds. With "hold", it keeps one entry's combination
// until it is terminated, standing in for another program that owns it.
//   grab_probe harfpad|glyphdeck
//   grab_probe hold harfpad|glyphdeck ENTRY
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

#include "hotkey_grabs.h"
#include "hotkey_table.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: grab_probe [hold] harfpad|glyphdeck [ENTRY]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool hold = argc == 4 && std::strcmp(argv[1], "hold") == 0;
    if (argc != (hold ? 4 : 2))
        return usage();
    const char* program = argv[hold ? 2 : 1];
    if (std::strcmp(program, "harfpad") && std::strcmp(program, "glyphdeck"))
        return usage();
    const auto table = std::strcmp(program, "harfpad") == 0 ? gd::harfpadHotkeyTable()
                                                            : gd::glyphdeckHotkeyTable();
    const int entry = hold ? std::atoi(argv[3]) : 0;
    if (hold && (entry < 1 || entry > int(table.size())))
        return usage();

    int screen = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screen), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "grab_probe: cannot open the display\n");
        return 2;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&roots);

    gd::x11::HotkeyGrabs grabs(connection.get(), roots.data->root);
    if (hold) {
        const auto& held = table[entry - 1];
        const auto status = grabs.registerHotkey(1, held.modifiers, held.key);
        std::printf("%s: %s\n", gd::describeCombination(held).c_str(),
                    status.held ? "held" : status.reason.c_str());
        std::fflush(stdout);
        if (!status.held)
            return 1;
        for (;;)
            ::pause(); // the grab lasts as long as the connection
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto status = grabs.registerHotkey(static_cast<gd::HotkeyId>(i + 1),
                                                 table[i].modifiers, table[i].key);
        std::printf("%s: %s\n", gd::describeCombination(table[i]).c_str(),
                    status.held ? "held" : status.reason.c_str());
        grabs.unregisterHotkey(static_cast<gd::HotkeyId>(i + 1));
    }
    return 0;
}

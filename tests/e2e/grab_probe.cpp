// Tries to take a program's hotkey combinations from another client and says, per entry,
// whether it could ("held") or why not; gives them back at once. The end-to-end tests use it
// to see which combinations a keypad holds.
//   grab_probe harfpad|glyphdeck
#include <cstdio>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "hotkey_grabs.h"
#include "hotkey_table.h"

int main(int argc, char* argv[]) {
    if (argc != 2 || (std::strcmp(argv[1], "harfpad") && std::strcmp(argv[1], "glyphdeck"))) {
        std::fprintf(stderr, "usage: grab_probe harfpad|glyphdeck\n");
        return 2;
    }
    const auto table = std::strcmp(argv[1], "harfpad") == 0 ? gd::harfpadHotkeyTable()
                                                            : gd::glyphdeckHotkeyTable();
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
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto status = grabs.RegisterHotKey(static_cast<gd::HotkeyId>(i + 1),
                                                 table[i].modifiers, table[i].key);
        std::printf("%s: %s\n", gd::describeCombination(table[i]).c_str(),
                    status.held ? "held" : status.reason.c_str());
        grabs.UnregisterHotKey(static_cast<gd::HotkeyId>(i + 1));
    }
    return 0;
}

// The floor of a paste on Wayland, for the benchmarks: a persistent client that owns the
// selection through data-control and presses Ctrl+V, and writes the text the moment the field asks
// for it. Plain libwayland, one connection, one flush per paste. On wlroots the keys come from a
// virtual keyboard of its own, whose keymap holds those two keys only; on KWin, which has no
// virtual keyboard, from its fake input (given only to a program that a .desktop entry lists), on
// the seat's keyboard and in its keymap.
//
//   paste <utf8 hex>   take the selection with the text, press and release Ctrl+V; "ok <t>", t
//                      being CLOCK_MONOTONIC nanoseconds just before the selection is made
//   quit (or the end of stdin) ends it
#include "fake-input-client.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kControlMask = 1u << 2; // xkb's Control, the third real modifier
constexpr unsigned kXkbV1 = 1;             // wl_keyboard's keymap format xkb_v1
constexpr uint32_t kFakeInputKeys = 4;     // the version of fake input with keyboard_key

// Left Control and V where a PC keyboard has them (evdev code + 8), nothing else: the least
// every receiver has to compile when the seat switches to this keyboard. B, the key after V,
// is named without symbols: GTK 3 never matches its key bindings against the keymap's highest
// keycode, and with V there a GTK field ignores Ctrl+V (a key at 56 or 255 makes it paste).
constexpr char kKeymap[] = R"(xkb_keymap {
xkb_keycodes "bare" { minimum = 8; maximum = 255; <LCTL> = 37; <AB04> = 55; <AB05> = 56; };
xkb_types "bare" {
    type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; };
    type "ALPHABETIC" { modifiers = Shift+Lock; map[Shift] = Level2; map[Lock] = Level2;
        level_name[Level1] = "Base"; level_name[Level2] = "Caps"; };
};
xkb_compatibility "bare" {
    interpret Control_L { action = SetMods(modifiers = Control); };
};
xkb_symbols "bare" {
    key <LCTL> { [ Control_L ] };
    key <AB04> { type = "ALPHABETIC", [ v, V ] };
    modifier_map Control { <LCTL> };
};
};
)";

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

unsigned millis() {
    return static_cast<unsigned>(monotonicNs() / 1000000);
}

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* dataControl = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (!g->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        g->dataControl = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
             version >= kFakeInputKeys)
        g->fakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
            registry, name, &org_kde_kwin_fake_input_interface, std::min(version, kFakeInputKeys)));
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemoved};

// Offers of other clients' selections (ours too, coming back) are not read: dropped as they come.
void dataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void selection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);
}
void finished(void*, zwlr_data_control_device_v1*) {}

const zwlr_data_control_device_v1_listener deviceListener = {dataOffer, selection, finished,
                                                             selection};

std::string text; // what the current source hands out

void send(void*, zwlr_data_control_source_v1*, const char*, int32_t fd) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    close(fd);
}

void cancelled(void*, zwlr_data_control_source_v1* source) {
    zwlr_data_control_source_v1_destroy(source);
}

const zwlr_data_control_source_v1_listener sourceListener = {send, cancelled};

bool uploadKeymap(zwp_virtual_keyboard_v1* keyboard) {
    const int fd = memfd_create("bare-paste-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, kKeymap, sizeof kKeymap) != static_cast<ssize_t>(sizeof kKeymap))
        return false;
    zwp_virtual_keyboard_v1_keymap(keyboard, kXkbV1, fd, sizeof kKeymap);
    close(fd);
    return true;
}

void paste(const Globals& g, zwlr_data_control_device_v1* device,
           zwp_virtual_keyboard_v1* keyboard) {
    zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(g.dataControl);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, nullptr);
    for (const char* type : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING"})
        zwlr_data_control_source_v1_offer(source, type);
    zwlr_data_control_device_v1_set_selection(device, source);
    const unsigned t = millis();
    // Each key followed by the modifier state it leaves, as a keyboard's own state would be.
    const struct {
        unsigned key;
        wl_keyboard_key_state state;
        unsigned mods;
    } steps[] = {{KEY_LEFTCTRL, WL_KEYBOARD_KEY_STATE_PRESSED, kControlMask},
                 {KEY_V, WL_KEYBOARD_KEY_STATE_PRESSED, kControlMask},
                 {KEY_V, WL_KEYBOARD_KEY_STATE_RELEASED, kControlMask},
                 {KEY_LEFTCTRL, WL_KEYBOARD_KEY_STATE_RELEASED, 0}};
    for (const auto& step : steps) {
        if (!keyboard) { // fake input: KWin keeps the modifier state of the seat's keyboard
            org_kde_kwin_fake_input_keyboard_key(g.fakeInput, step.key, step.state);
            continue;
        }
        zwp_virtual_keyboard_v1_key(keyboard, t, step.key, step.state);
        zwp_virtual_keyboard_v1_modifiers(keyboard, step.mods, 0, 0, 0);
    }
}

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Runs one stdin line; false on "quit".
bool command(const std::string& line, const Globals& g, zwlr_data_control_device_v1* device,
             zwp_virtual_keyboard_v1* keyboard, wl_display* display) {
    if (line == "quit")
        return false;
    if (line.rfind("paste ", 0) != 0) {
        std::printf("error unknown command\n");
    } else {
        const long long t = monotonicNs();
        text = fromHex(line.substr(6));
        paste(g, device, keyboard);
        wl_display_flush(display);
        std::printf("ok %lld\n", t);
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_paste_wayland: no Wayland compositor\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.dataControl || !(g.keyboards || g.fakeInput)) {
        std::fprintf(stderr, "bare_paste_wayland: no seat, data-control, virtual keyboard or fake"
                             " input\n");
        return 1;
    }
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(g.dataControl, g.seat);
    zwlr_data_control_device_v1_add_listener(device, &deviceListener, nullptr);
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    if (g.keyboards) {
        keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
        if (!uploadKeymap(keyboard) || wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "bare_paste_wayland: the keymap was not taken\n");
            return 1;
        }
    } else {
        org_kde_kwin_fake_input_authenticate(g.fakeInput, "bare_paste_wayland",
                                             "the floor of a paste, for the benchmarks");
        // The first brings the seat's keyboard (a fake input device makes one), the second
        // lets every client have its keymap before the first paste.
        if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "bare_paste_wayland: KWin went away\n");
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::string pending;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
    for (;;) {
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(display);
            continue;
        }
        if (fds[1].revents & POLLIN) {
            if (wl_display_read_events(display) < 0)
                return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            return 1;
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!command(line, g, device, keyboard, display)) {
                wl_display_disconnect(display);
                return 0;
            }
        }
    }
    wl_display_disconnect(display);
    return 0;
}

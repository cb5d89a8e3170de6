// Fetches the clipboard as a target with an explicit request time, as a program does whose request
// was made for the clipboard of that moment: prints the answer's bytes as hex, or "refused" when
// the owner answers without a property, or "none" when no answer comes within two seconds.
//   timed_fetch TARGET TIME      TIME: an X server time in milliseconds, 0 for CurrentTime
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

namespace {

template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* p) {
    return {p, &std::free};
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto reply = owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: timed_fetch TARGET TIME\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = intern(c, "TIMED_FETCH");
    xcb_convert_selection(c, window, intern(c, "CLIPBOARD"), intern(c, argv[1]), property,
                          static_cast<xcb_timestamp_t>(std::strtoul(argv[2], nullptr, 10)));
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        while (auto event = owned(xcb_poll_for_event(c))) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
            if (notify->property == XCB_ATOM_NONE) {
                std::puts("refused");
                return 0;
            }
            auto reply = owned(xcb_get_property_reply(
                c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                nullptr));
            std::string hex;
            const auto* bytes =
                static_cast<const unsigned char*>(xcb_get_property_value(reply.get()));
            for (int i = 0; reply && i < xcb_get_property_value_length(reply.get()); ++i) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", bytes[i]);
                hex += two;
            }
            std::puts(hex.c_str());
            return 0;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    std::puts("none");
    return 0;
}

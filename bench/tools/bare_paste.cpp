// The floor of a paste on X11, for the benchmarks: a persistent client that owns CLIPBOARD with
// the character, sends Ctrl+V through XTest and answers the target's selection request from the
// event that asks for it. Plain xcb, one connection, no toolkit and no round trip on the path.
//
//   paste <utf8 hex>   own CLIPBOARD with the text, press and release Ctrl+V; "ok <t>", t being
//                      CLOCK_MONOTONIC nanoseconds just before the selection is taken
//   quit (or the end of stdin) ends it
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Holds the X side of a paste in one object and drives it from a loop in main that waits on stdin
// and the X socket together. Start-up does the slow work: window, atoms and key codes are all
// fetched before "ready" is printed. A paste command stores the text and queues the ownership
// change and the key events; the target's request for the text arrives later as an X event and is
// answered on a following pass of the loop. Both halves share only the stored text and the
// connection.
constexpr uint32_t kControlL = 0xffe3; // keysyms
constexpr uint32_t kV = 0x0076;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Waits for the server's reply, so it is called from the constructor only, never during a paste.
// The 0 asks the server to create the atom if it does not exist yet.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    auto reply = owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// XTEST FakeInput written out by hand (libxcb-xtest's header is not a build dependency).
struct FakeInput {
    uint8_t major = 0, minor = 2;
    // Counted in four-byte units: 36 bytes / 4 = 9.
    uint16_t length = 9;
    uint8_t type = 0, detail = 0;
    uint8_t pad0[2]{};
    uint32_t time = 0;
    xcb_window_t root = 0;
    uint8_t pad1[8]{};
    int16_t rootX = 0, rootY = 0;
    uint8_t pad2[7]{};
    uint8_t deviceId = 0;
};
// The struct goes out as raw bytes, so any padding the compiler added would shift the fields the
// server reads.
static_assert(sizeof(FakeInput) == 36);

// Not const, because xcb keeps its own index for the extension in it. main's query and fakeKey
// must use this same object.
xcb_extension_t xtestExtension = {"XTEST", 0};

// Only queues the event; the caller flushes.
void fakeKey(xcb_connection_t* c, xcb_window_t root, bool press, xcb_keycode_t code) {
    FakeInput request;
    request.type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    request.detail = code;
    request.root = root;
    // xcb_send_request may use the two entries in front of the one it is given, so the request
    // sits in the third and parts + 2 is passed.
    iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    const xcb_protocol_request_t info = {1, &xtestExtension, 2, 1};
    xcb_send_request(c, 0, parts + 2, &info);
}

class BarePaste {
  public:
    BarePaste(xcb_connection_t* c, xcb_screen_t* screen) : c_(c), root_(screen->root) {
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = internAtom(c_, "CLIPBOARD");
        targets_ = internAtom(c_, "TARGETS");
        utf8_ = internAtom(c_, "UTF8_STRING");
        textPlain_ = internAtom(c_, "text/plain;charset=utf-8");
        control_ = keycodeFor(kControlL);
        v_ = keycodeFor(kV);
    }

    bool usable() const { return control_ && v_ && clipboard_ && utf8_; }

    // The order matters: the server handles one connection's requests in sequence, so the
    // selection is already ours when the target sees Ctrl+V. Control goes down before V and comes
    // up after it, and a single flush sends all five requests.
    void paste(const std::string& text) {
        text_ = text;
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        fakeKey(c_, root_, true, control_);
        fakeKey(c_, root_, true, v_);
        fakeKey(c_, root_, false, v_);
        fakeKey(c_, root_, false, control_);
        xcb_flush(c_);
    }

    // Answers every selection request queued; false once the connection is gone.
    bool serve() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            // The mask drops the top bit, which marks events sent by another client. Other events,
            // errors included, are freed unread.
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            std::free(event);
        }
        // Sends the answers queued above before main goes to sleep in poll.
        xcb_flush(c_);
        return !xcb_connection_has_error(c_);
    }

  private:
    // Looks at the first keysym of each key only, the unshifted one. With a lowest key code of 8
    // and 7 keysyms per key, code 37 is row 29 and its first keysym is at index 203. Returns 0
    // when nothing matches, which is no valid key code, and usable() relies on that.
    xcb_keycode_t keycodeFor(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto map = owned(xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr));
        if (!map)
            return 0;
        // Points into the reply, so map has to outlive it.
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int i = 0; i < count; ++i)
            if (syms[i * map->keysyms_per_keycode] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i);
        return 0;
    }

    // Each request gets a notify, refusals too, since the requestor waits for one; a property of
    // None means refused. The property is written before the notify is queued, so the data is
    // there when the requestor reads it.
    void answer(const xcb_selection_request_event_t& request) {
        // A requestor that names no property is an old one: ICCCM has it use the target's name.
        xcb_atom_t property = request.property ? request.property : request.target;
        if (request.selection != clipboard_) {
            property = XCB_ATOM_NONE;
        } else if (request.target == targets_) {
            const std::array<xcb_atom_t, 3> offered = {targets_, utf8_, textPlain_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, offered.size(), offered.data());
        } else if (request.target == utf8_ || request.target == textPlain_) {
            // The property's type repeats the target asked for. Format 8 makes the length a count
            // of bytes.
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                request.target, 8, static_cast<uint32_t>(text_.size()),
                                text_.data());
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0, textPlain_ = 0;
    xcb_keycode_t control_ = 0, v_ = 0;
    // Kept after the keys are sent, because requests come later; each is answered with the text
    // held at that moment.
    std::string text_;
};

// Turns each pair of digits into a byte: "e282ac" gives e2 82 ac, the euro sign. An odd last digit
// is ignored.
std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bare_paste: cannot open the display\n");
        return 1;
    }
    // The connection owns this data, so it is not freed.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xtestExtension);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen the display name selected, whose root window the key events name.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    if (!xtest || !xtest->present) {
        std::fprintf(stderr, "bare_paste: the X server has no XTest\n");
        return 1;
    }
    BarePaste paste(c, screens.data);
    if (!paste.usable()) {
        std::fprintf(stderr, "bare_paste: no key for Ctrl or V\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    // Input comes in chunks that may end inside a line; the unfinished rest waits here for the
    // next read.
    std::string pending;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    // Serving comes before each poll, since events xcb has already read into its queue would not
    // make the socket readable again.
    while (paste.serve()) {
        if (poll(fds, 2, -1) < 0)
            continue;
        // Only the X side woke the loop, so go back and serve. A hangup counts as input, letting
        // read report the end of stdin.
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
            if (line == "quit") {
                xcb_disconnect(c);
                return 0;
            }
            if (line.rfind("paste ", 0) != 0) {
                std::printf("error unknown command\n");
            } else {
                // Taken before the hex is decoded, so that small cost is part of the measured
                // time.
                const long long t = monotonicNs();
                paste.paste(fromHex(line.substr(6)));
                std::printf("ok %lld\n", t);
            }
            std::fflush(stdout);
        }
    }
    xcb_disconnect(c);
    return 0;
}

// Persistent XTest driver for the benchmarks: one command per line on stdin, one answer per line
// on stdout. Times are CLOCK_MONOTONIC nanoseconds, the clock the latency target stamps with, so
// a press and the text it produced can be subtracted.
//
//   keys super+shift+c      press the keys in order, release them in reverse; "ok <t>" (t: first
//   press) type <utf8 hex>         type one character on a key mapped to it once; "ok <t>" click
//   <x> <y>           move the pointer, then press and release button 1; "ok <t>" (t: press) active
//   "ok <window>" from _NET_ACTIVE_WINDOW activate <window>       ask the window manager to
//   activate the window; "ok" wait-active <window> <ms>  "ok" once the window is active, "timeout"
//   otherwise activation <window> <ms>  ask the window manager to activate the window and wait
//   until _NET_ACTIVE_WINDOW names it; "ok <ns>" from the request to that, "timeout" otherwise
//   geometry <window>       "ok <x> <y> <width> <height>" of the window's inside, root
//   coordinates owner <selection>       "ok <window>" owning the selection, 0 when none
#include "x_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

KeySym keysymForToken(const std::string& token) {
    if (token == "super")
        return XK_Super_L;
    if (token == "shift")
        return XK_Shift_L;
    if (token == "ctrl" || token == "control")
        return XK_Control_L;
    if (token == "alt")
        return XK_Alt_L;
    return XStringToKeysym(token.c_str());
}

std::optional<char32_t> decodeUtf8Hex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    if (bytes.empty())
        return std::nullopt;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const int length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (static_cast<int>(bytes.size()) != length)
        return std::nullopt;
    char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return cp;
}

KeySym keysymForCodePoint(char32_t cp) {
    return cp < 0x100 ? static_cast<KeySym>(cp) : static_cast<KeySym>(0x01000000 | cp);
}

class Driver {
  public:
    explicit Driver(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        XSelectInput(display_, root_, PropertyChangeMask);
    }

    std::string handle(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "keys") {
            std::string combo;
            in >> combo;
            return keys(combo);
        }
        if (command == "type") {
            std::string hex;
            in >> hex;
            return type(hex);
        }
        if (command == "click") {
            int x = 0, y = 0;
            in >> x >> y;
            return click(x, y);
        }
        if (command == "active")
            return "ok " + std::to_string(activeWindow());
        if (command == "activate") {
            Window window = 0;
            in >> window;
            return activate(window);
        }
        if (command == "wait-active") {
            Window window = 0;
            int ms = 0;
            in >> window >> ms;
            return waitActive(window, ms);
        }
        if (command == "activation") {
            Window window = 0;
            int ms = 0;
            in >> window >> ms;
            const long long t = bench::monotonicNs();
            activate(window);
            const std::string answer = waitActive(window, ms);
            return answer == "ok" ? "ok " + std::to_string(bench::monotonicNs() - t) : answer;
        }
        if (command == "geometry") {
            Window window = 0;
            in >> window;
            return geometry(window);
        }
        if (command == "owner") {
            std::string selection;
            in >> selection;
            return "ok " + std::to_string(XGetSelectionOwner(display_, atom(selection.c_str())));
        }
        return "error unknown command";
    }

  private:
    std::string keys(const std::string& combo) {
        std::vector<KeyCode> codes;
        std::stringstream parts(combo);
        for (std::string token; std::getline(parts, token, '+');) {
            const KeyCode code = XKeysymToKeycode(display_, keysymForToken(token));
            if (code == 0)
                return "error no key for " + token;
            codes.push_back(code);
        }
        const long long t = bench::monotonicNs();
        for (KeyCode code : codes)
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        XSync(display_, False);
        return "ok " + std::to_string(t);
    }

    // Like a physical key engraved with the character: the mapping is made once, on first use,
    // so later presses measure the input path alone.
    std::string type(const std::string& hex) {
        const auto cp = decodeUtf8Hex(hex);
        if (!cp)
            return "error bad utf8";
        const KeySym keysym = keysymForCodePoint(*cp);
        auto found = typingKeys_.find(keysym);
        if (found == typingKeys_.end()) {
            const KeyCode code = spareKeycode();
            if (code == 0)
                return "error no spare keycode";
            KeySym syms[2] = {keysym, keysym};
            XChangeKeyboardMapping(display_, code, 2, syms, 1);
            XSync(display_, False);
            found = typingKeys_.emplace(keysym, code).first;
        }
        const long long t = bench::monotonicNs();
        XTestFakeKeyEvent(display_, found->second, True, CurrentTime);
        XTestFakeKeyEvent(display_, found->second, False, CurrentTime);
        XSync(display_, False);
        return "ok " + std::to_string(t);
    }

    KeyCode spareKeycode() {
        int minCode = 0, maxCode = 0, perCode = 0;
        XDisplayKeycodes(display_, &minCode, &maxCode);
        const int count = maxCode - minCode + 1;
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(minCode), count, &perCode);
        if (!map)
            return 0;
        KeyCode spare = 0;
        for (int i = count - 1; i >= 0 && spare == 0; --i) {
            bool empty = true;
            for (int j = 0; j < perCode; ++j)
                empty = empty && map[i * perCode + j] == NoSymbol;
            const auto code = static_cast<KeyCode>(minCode + i);
            bool taken = false;
            for (const auto& [sym, used] : typingKeys_)
                taken = taken || used == code;
            if (empty && !taken)
                spare = code;
        }
        XFree(map);
        return spare;
    }

    std::string click(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
        const long long t = bench::monotonicNs();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        return "ok " + std::to_string(t);
    }

    Window activeWindow() {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window window = 0;
        if (XGetWindowProperty(display_, root_, atom("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            window = *reinterpret_cast<Window*>(data);
        if (data)
            XFree(data);
        return window;
    }

    std::string activate(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: honoured without focus-stealing checks
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display_, False);
        return "ok";
    }

    std::string waitActive(Window window, int ms) {
        const long long deadline = bench::monotonicNs() + ms * 1000000LL;
        while (activeWindow() != window) {
            const long long left = deadline - bench::monotonicNs();
            if (left <= 0)
                return "timeout";
            bench::waitForEvent(display_, left);
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
            }
        }
        return "ok";
    }

    std::string geometry(Window window) {
        Window root = 0, child = 0;
        int x = 0, y = 0, rootX = 0, rootY = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth))
            return "error no such window";
        XTranslateCoordinates(display_, window, root_, 0, 0, &rootX, &rootY, &child);
        std::ostringstream out;
        out << "ok " << rootX << ' ' << rootY << ' ' << width << ' ' << height;
        return out.str();
    }

    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    Display* display_;
    Window root_;
    std::map<KeySym, KeyCode> typingKeys_;
};

} // namespace

int main() {
    bench::XConnection connection;
    if (!connection) {
        std::fprintf(stderr, "xtest_driver: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection.get(), &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xtest_driver: the X server has no XTest\n");
        return 1;
    }
    // Bad window ids from the caller must answer an error line, not end the driver.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Driver driver(connection.get());
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "quit")
            break;
        std::cout << driver.handle(line) << std::endl;
    }
    return 0;
}

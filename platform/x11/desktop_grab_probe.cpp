/*
 * Finds key grabs held by other X clients by trying the same grabs and seeing which the server
 * refuses. One short-lived connection serves both libraries: core grabs go through xcb, whose
 * checked requests hand back their own errors, and XInput 2 grabs through Xlib, under an error
 * handler swapped in for that stretch. The keymap read first turns keysyms into keycodes, and each
 * key is tried once per lock variant, since a grab matches only the exact modifier state.
 */
#include "desktop_grab_probe.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "hotkey_grabs.h"
#include "keymap.h"
#include "virtual_key_keysyms.h"
#include "window_manager_name.h"

namespace gd::x11 {
namespace {

using Display_ = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Xlib disregards the value returned; a refused grab is told by XIGrabKeycode's result instead.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// A core grab of the key on the root window: BadAccess when another client holds it.
bool takenByCoreGrab(xcb_connection_t* connection, xcb_window_t root, Keycode keycode,
                     std::span<const std::uint16_t> masks) {
    std::vector<std::pair<std::uint16_t, xcb_void_cookie_t>> tries;
    // All grabs are sent before any answer is awaited, so the variants do not cost a round trip
    // each.
    for (std::uint16_t mask : masks)
        tries.emplace_back(mask, xcb_grab_key_checked(connection, 0, root, mask, keycode,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (auto [mask, cookie] : tries) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            taken = true;
            std::free(error);
        } else {
            // Only a granted grab is given back; a refused one left nothing to release.
            xcb_ungrab_key(connection, keycode, root, mask);
        }
    }
    return taken;
}

// A passive XInput 2 grab for all master keyboards, as window managers take them: a modifier
// state comes back failed when another client holds that grab.
bool takenByXInput2Grab(Display* display, Window root, Keycode keycode,
                        std::span<const std::uint16_t> masks) {
    // Zeroed first because XISetMask only sets its one bit and leaves the others as they are.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    std::vector<XIGrabModifiers> modifiers;
    for (std::uint16_t m : masks)
        modifiers.push_back({m, 0});
    // The result counts the modifier states refused, so one refused variant is enough to call the
    // key taken.
    const int failed =
        XIGrabKeycode(display, XIAllMasterDevices, keycode, root, GrabModeAsync, GrabModeAsync,
                      False, &mask, static_cast<int>(modifiers.size()), modifiers.data());
    XIUngrabKeycode(display, XIAllMasterDevices, keycode, root, static_cast<int>(modifiers.size()),
                    modifiers.data());
    XSync(display, False);
    return failed > 0;
}

bool hasXInput2(Display* display) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return false;
    // In: the version we speak; out: the one the server agrees to. XInput 2 expects this exchange
    // before its other requests.
    int major = 2, minor = 0;
    return XIQueryVersion(display, &major, &minor) == Success && major >= 2;
}

} // namespace

DesktopGrabs probeDesktopGrabs(const std::string& displayName, std::span<const HotkeyEntry> table) {
    DesktopGrabs found;
    const Display_ display(XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()),
                           &XCloseDisplay);
    if (!display)
        return found;
    xcb_connection_t* connection = XGetXCBConnection(display.get());
    const Window root = DefaultRootWindow(display.get());
    const Keymap keymap = Keymap::fetch(connection);
    const auto locks = lockVariants(keymap.modifierMaskOf(XKB_KEY_Num_Lock));
    found.windowManager = windowManagerName(connection, root);

    std::vector<Keycode> winKeys = keymap.keycodesFor(XKB_KEY_Super_L);
    for (Keycode code : keymap.keycodesFor(XKB_KEY_Super_R))
        winKeys.push_back(code);
    // With lock bits as the only modifiers, this tries the key pressed by itself.
    for (Keycode code : winKeys)
        found.winKeyAlone.core |= takenByCoreGrab(connection, root, code, locks);

    // Indexed like the table. It stays empty when the display did not open, and all false without
    // XInput 2; a key with no keycode also stays false.
    found.combinationXInput2.assign(table.size(), false);
    // Errors of the XInput 2 requests come through Xlib, whose default handler ends the
    // program; Qt's own connection does not use it.
    const auto previous = XSetErrorHandler(ignoreErrors);
    if (hasXInput2(display.get())) {
        for (Keycode code : winKeys)
            found.winKeyAlone.xinput2 |= takenByXInput2Grab(display.get(), root, code, locks);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Keycode code = keymap.placeOf(xkb::keysymOf(table[i].key)).keycode;
            if (code == 0)
                continue;
            // Each lock variant is added to the combination's own bits: 12 (Control 4, Mod1 8)
            // with a lock bit of 16 gives 28.
            std::vector<std::uint16_t> masks;
            for (std::uint16_t lock : locks)
                masks.push_back(modifierMask(keymap, table[i].modifiers) | lock);
            found.combinationXInput2[i] = takenByXInput2Grab(display.get(), root, code, masks);
        }
    }
    // Errors still on their way must arrive before the previous handler is back.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return found;
}

} // namespace gd::x11

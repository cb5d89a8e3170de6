#pragma once
// What the front end asks of the window manager and the server through the root window:
// which window is active (EWMH _NET_ACTIVE_WINDOW), activating another one, ending a grab.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "paste_keystroke.h"

struct xcb_connection_t;

namespace gd::x11 {

using XWindow = std::uint32_t;
using XAtom = std::uint32_t;

// Both windows were made by the same X client. The server hands each client a base of resource
// identifiers; its mask says which bits a client chooses. A program usually asks for the
// clipboard through a hidden window of its own (GTK, Qt), never through the one it pastes into.
constexpr bool sameClient(XWindow a, XWindow b, std::uint32_t resourceIdMask) {
    return a != 0 && b != 0 && (a & ~resourceIdMask) == (b & ~resourceIdMask);
}

class RootWindow {
  public:
    RootWindow(xcb_connection_t* connection, XWindow root);

    XWindow root() const { return root_; }
    XAtom activeWindowAtom() const { return netActiveWindow_; }
    XAtom clipboardAtom() const { return clipboard_; }
    std::uint32_t resourceIdMask() const { return resourceIdMask_; }
    // A clipboard request that fetches our text, not just the list of targets, the timestamp
    // or the transient mark: a target pasting it.
    bool fetchesText(XAtom target) const;

    // Adds property changes and keyboard grabs (focus changes) to what this connection hears
    // from the root window.
    void watchPropertiesAndGrabs();
    // Hears of property changes on another client's window too (a requestor reading our answer).
    void watchProperties(XWindow window);
    // None when the window manager does not tell; 0 when no window is active, or only one of
    // the window manager's own (a Wayland window's stand-in).
    std::optional<XWindow> activeWindow() const;
    // The window that has the keyboard focus now: where a key event would go.
    XWindow inputFocus() const;
    bool exists(XWindow window) const;
    // The window's WM_CLASS, empty where it has none.
    WindowClass windowClass(XWindow window) const;
    // A selection a paste fetches from: the clipboard, or the primary selection (Shift+Insert).
    bool pastedFrom(XAtom selection) const;
    // The window belongs to the program whose window is active (as last told: active) or has
    // the keyboard focus: a request from it is that program's, not a clipboard manager's or
    // another keypad's. The focus is asked only when the active window is not the program's.
    bool ofActiveProgram(XWindow window, XWindow active) const;
    // Asks the window manager to activate the window, as a pager would (source indication 2).
    void requestActivation(XWindow window, XWindow currentlyActive);
    // Ends the keyboard grab that a hotkey's key press started.
    void ungrabKeyboard(std::uint32_t time);
    // The clipboard belongs to a window of the client that made this one.
    bool clipboardOwnedBy(XWindow windowOfTheClient) const;
    // Asks for the server's time now: an empty append to a root property, whose change event
    // (timeAtom()) carries it to every client that watches the root.
    void requestTime();
    XAtom timeAtom() const { return time_; }

    XAtom intern(std::string_view name) const;

    // A window made by the window manager's X client (EWMH _NET_SUPPORTING_WM_CHECK): mutter
    // names one of its own as active while a Wayland window is, and fetches for Wayland windows
    // through others. The check window is asked once and again after windowManagerChanged().
    bool ofWindowManager(XWindow window) const;
    XAtom windowManagerAtom() const { return supportingWmCheck_; }
    void windowManagerChanged() { wmCheck_ = 0; }

  private:
    std::optional<XWindow> windowProperty(XWindow window, XAtom name) const;

    xcb_connection_t* connection_;
    XWindow root_;
    std::uint32_t resourceIdMask_;
    XAtom time_;
    XAtom netActiveWindow_;
    XAtom supportingWmCheck_;
    mutable XWindow wmCheck_ = 0; // the window manager's check window, 0 until asked
    XAtom clipboard_;
    std::vector<XAtom> textTargets_;
};

} // namespace gd::x11

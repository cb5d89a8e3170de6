#pragma once
// What a front end tells the keypad session of the desktop, besides hotkeys and clicks: events
// that change what a waiting delivery would be told by its ports, named for what happened. The
// session hands each to the ports that keep a view of the desktop (DesktopWatch), and the
// delivery looks again where the event may have changed what it waits for.
#include <cstdint>
#include <variant>

namespace gd {

using WindowHandle = std::uint64_t; // 0: none

// A hotkey press as the desktop read it: its time on the desktop's clock (0: not told), and
// whether another program's keyboard grab began since our previous press (see ForeignGrabs).
struct HotkeyPress {
    std::uint32_t time = 0;
    bool afterAnotherGrab = false;
};

namespace desktop {

// A mouse button went down on the keypad window, before the click it begins is handled.
struct KeypadPressed {};
// The desktop names another active window.
struct ActiveWindowChanged {};
// The keypads' turns changed: another keypad may have come, or delivered an earlier press.
struct TurnsChanged {};
// The paste's target has fetched our text.
struct ClipboardServed {};
// A program that is not the active window's fetched our text into property on requestor, for
// the copy made at copyTime: a clipboard manager, or a compositor that bridges the clipboard.
struct ClipboardFetchedByAnother {
    WindowHandle requestor;
    std::uint32_t property;
    std::uint32_t copyTime;
};
// A property was deleted on a window (a fetcher may have read our answer there).
struct PropertyDeleted {
    WindowHandle window;
    std::uint32_t property;
};
// The desktop's time, asked for after the desktop refused a copy made for an earlier time, has
// arrived.
struct TimeArrived {};

} // namespace desktop

using DesktopEvent =
    std::variant<desktop::KeypadPressed, desktop::ActiveWindowChanged, desktop::TurnsChanged,
                 desktop::ClipboardServed, desktop::ClipboardFetchedByAnother,
                 desktop::PropertyDeleted, desktop::TimeArrived>;

} // namespace gd

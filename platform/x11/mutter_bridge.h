#pragma once
// Where the keys go around the X server (GNOME's remote desktop types into Wayland windows),
// mutter's bridge between the X11 clipboard and Wayland's on a live X connection: which of our
// answers to its fetches it has read, and a wake-up once a paste's fetch through it has settled
// (see BridgedClipboard).
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "bridged_clipboard.h"
#include "root_window.h"

namespace gd::x11 {

class MutterBridge {
  public:
    // poke: the delivery looks again (a paste's fetch has settled).
    MutterBridge(RootWindow& root, std::function<void()> poke);

    void copied();
    void pasteQueued() { clipboard_.pasteQueued(); }
    // The bridge knows our last copy (BridgedClipboard::takenIn()).
    bool takenIn() const { return clipboard_.takenIn(); }
    bool pasteFetched(std::int64_t nowMs) const { return clipboard_.pasteFetched(nowMs); }

    // A program that is not the active window's fetched our text into property on requestor, for
    // the copy made at copyTime: through the bridge a Wayland window's fetch comes from the
    // compositor too.
    void fetchedByAnother(XWindow requestor, XAtom property, std::uint32_t copyTime);
    // A property was deleted on a window: true when it was our answer to the compositor, which
    // has read it.
    bool answerRead(XWindow window, XAtom property, std::int64_t nowMs);

  private:
    struct Fetch {
        XWindow requestor;
        XAtom property;
        std::uint32_t copyTime;
    };

    RootWindow& root_;
    BridgedClipboard clipboard_;
    std::vector<Fetch> unread_; // answered, not yet read by the compositor
    QTimer settled_;
};

} // namespace gd::x11

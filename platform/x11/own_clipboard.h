#pragma once
// A hotkey's copy of plain text taken on the keypad's own connection (the one the desktop's
// questions go to) with a window of its own, at the press's time: Qt's clipboard checks each copy
// with a round trip on its connection, where each costs two thread wake-ups, and hands every
// request of the target through its event thread. Here the copy and the question of the
// clipboard's owner that confirms it go out together, and the target's requests are read on the
// main thread from this connection's events (the host), answered by CopyAnswers.
//
// Other copies (a click's, a copy made again after a refusal, texts too large for one answer, the
// primary selection) stay Qt's.
#include <cstdint>
#include <memory>

#include "root_window.h"

struct xcb_connection_t;

namespace gd::x11 {

// An xcb event, freed with free().
using XcbEvent = std::unique_ptr<void, void (*)(void*)>;

class OwnClipboard {
  public:
    // connection: ours, or null where there is none (nothing is then taken here).
    OwnClipboard(xcb_connection_t* connection, const RootWindow& root);
    ~OwnClipboard();
    OwnClipboard(const OwnClipboard&) = delete;
    OwnClipboard& operator=(const OwnClipboard&) = delete;

    bool available() const { return window_ != 0; }
    XWindow window() const { return window_; }
    // The connection's socket, for a notifier (-1: none).
    int fd() const;
    // Asks for the clipboard at the time given; nothing waits: the owner asked next on the same
    // connection tells whether the server granted it.
    void take(std::uint32_t time);
    // The clipboard is ours here, as of our last take and the server's news since.
    bool held() const { return held_; }
    // The server told us another client took it.
    void lost() { held_ = false; }
    // The next event of the connection: first those read while waiting for a reply, then, when
    // fromSocket, whatever the socket holds; null when there is none.
    XcbEvent next(bool fromSocket);

  private:
    xcb_connection_t* connection_;
    const RootWindow& root_;
    XWindow window_ = 0;
    bool held_ = false;
};

} // namespace gd::x11

#pragma once
// Our copy as a compositor's clipboard bridge sees it: GNOME's mutter hands the X11 clipboard
// on to Wayland windows, so every fetch through it comes from mutter: its own copy of each new
// text first (it then knows the new text), then the pasting window's. A paste's fetch counts
// only for the copy it belongs to (the owner time the bridge names, the X server's clock), and
// only once the window has had time to read the text: GTK drops a read still running when the
// clipboard changes and reads the new text instead.
#include <cstdint>
#include <optional>

namespace gd::x11 {

class BridgedClipboard {
  public:
    explicit BridgedClipboard(int settleMs) : settleMs_(settleMs) {}

    void copied();
    // The bridge has read our answer to a fetch of the text, at nowMs; copyTime: the copy's
    // time as the fetch named it (0: none).
    void fetched(std::uint32_t copyTime, std::int64_t nowMs);
    void pasteQueued() { pasteQueued_ = true; }

    // The bridge has fetched our last copy: a paste now pastes it.
    bool takenIn() const { return takenIn_; }
    // The paste's own fetch came, and the window has had time to read it.
    bool pasteFetched(std::int64_t nowMs) const;
    // When pasteFetched() turns true, if a fetch is settling.
    std::optional<std::int64_t> settlesAt() const;

  private:
    bool ofOlderCopy(std::uint32_t copyTime);

    int settleMs_;
    std::optional<std::uint32_t> time_;     // of our last copy, once the bridge named it
    std::optional<std::uint32_t> previous_; // of the copy before
    bool takenIn_ = true;
    bool pasteQueued_ = false;
    std::optional<std::int64_t> pasteFetchedMs_;
};

} // namespace gd::x11

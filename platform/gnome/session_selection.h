#pragma once
// Our copies as the selection of a remote-desktop session (GNOME's: mutter's own interface or
// the portal's Clipboard): we offer a text, the compositor says the session now owns the
// clipboard, and every read of it comes to us as a request that we answer with the text. Traced
// on mutter 43 and 48 alike: each new text is asked for once at once by mutter itself (its
// clipboard manager keeps a copy of every text clipboard), before any key of ours reaches it;
// the next request after our paste is the field's, with nothing in between. So the paste's
// request is known for what it is, and the next copy may go as soon as it has been answered.
//
// Requests are answered in the order they arrive, with the text of the offer in effect when
// they were made: an offer takes effect with the compositor's word that the session owns the
// clipboard, which comes before any request for it.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace gd::gnome {

class SessionSelection {
  public:
    struct Request {
        std::string text; // what to answer with
        bool paste;       // the paste's own: answered, our copy has been fetched
    };

    // A new offer has been made (not yet in effect).
    void offered(std::string text);
    // The compositor says whether the session owns the clipboard now: the oldest offer not yet
    // in effect takes effect, or another program took the clipboard.
    void ownerChanged(bool ours);
    // The compositor asks for the clipboard's text; nothing when the session owns none.
    std::optional<Request> requested();
    // The session owns the clipboard with an offer of ours (a request for the transient mark
    // alone is answered then, and is nobody's fetch of the text).
    bool owned() const { return current_.has_value(); }
    // The answer to the paste's request has been written, and the field has had time to read it.
    void pasteAnswered() { pasteFetched_ = true; }
    void pasteQueued() { pasteQueued_ = true; }

    // Our last offer is in effect and mutter has fetched its own copy: a paste's request now is
    // the next one.
    bool takenIn() const { return pending_.empty() && current_ && requests_ > 0; }
    // The paste's request was answered, or the clipboard is no longer ours.
    bool fetched() const { return pasteFetched_ || (pending_.empty() && !current_); }

  private:
    std::deque<std::string> pending_;    // offers made, oldest first, not yet in effect
    std::optional<std::string> current_; // the offer in effect, while the session owns it
    int requests_ = 0;                   // for the offer in effect
    bool pasteQueued_ = false;
    bool pasteFetched_ = false;
};

} // namespace gd::gnome

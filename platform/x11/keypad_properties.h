#pragma once
// The properties through which the keypads running on one display coordinate, read and written
// through a PropertyStore and free of X calls, so that the rules are tested without a server.
// Their formats, version 1, are described in docs/x11-properties.md; keypads of one release
// must understand each other's, so a change to them takes a new property name.
#include <cstdint>
#include <string_view>
#include <vector>

#include "property_store.h"

namespace gd::x11 {

inline constexpr std::string_view kPressTurnsName = "_GLYPHDECK_PRESS_TURNS";
inline constexpr std::string_view kPastePendingName = "_GLYPHDECK_PASTE_PENDING";
inline constexpr std::string_view kSessionPastePendingName = "_GLYPHDECK_SESSION_PASTE_PENDING";
// Its value is never read: an empty append to it on the root makes the server send everyone
// who watches the root a change event carrying the server's time (RootWindow::requestTime).
inline constexpr std::string_view kTimeName = "_GLYPHDECK_TIME";

// X server times wrap after 49 days: the earlier of two is the one behind by less than half.
constexpr bool serverTimeBefore(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) < 0;
}

// One keypad's entry in _GLYPHDECK_PRESS_TURNS.
struct TurnEntry {
    XWindow window;
    std::uint32_t earliestPending; // X server time of its earliest press still to deliver; 0: none
    std::uint32_t latestRead;      // of the latest press it has read; 0: none yet
    bool operator==(const TurnEntry&) const = default;
};

inline constexpr std::uint32_t kTurnFields = 3;
inline constexpr std::uint32_t kMostKeypads = 64; // entries read; more are ignored

// The entries of a value asked for as CARDINAL (another type comes with no values): none unless
// its format is 32; a partial entry at the end is ignored.
std::vector<TurnEntry> decodeTurns(const StoredProperty& stored);
std::vector<std::uint32_t> encodeTurns(const std::vector<TurnEntry>& entries);

// Keypads take turns in the order their hotkeys were pressed. Each running keypad keeps one
// entry in a property of the root window. Another keypad holding a later press waits for the
// earliest to go. The caller rewrites the list with the server grabbed, so that two keypads never
// write over each other's entry; the entry of a keypad that died is dropped once its window is
// gone.
//
// A keypad alone takes no turns: it writes its entry when it starts, so that the next keypad knows
// of it, and rewrites it only while another keypad has one. Each change of the list is read again
// (refresh()), which is how a keypad learns that another came.
class PressTurns {
  public:
    // property: kPressTurnsName's atom, kNoAtom where it could not be had (then no turns).
    PressTurns(PropertyStore& store, XWindow root, XAtom property)
        : store_(store), root_(root), atom_(property) {}
    PressTurns(const PressTurns&) = delete;
    PressTurns& operator=(const PressTurns&) = delete;

    // Our entry: own window, earliest press still to deliver (0: none), latest press read. The
    // caller holds the server grabbed.
    void announce(XWindow own, std::uint32_t earliestPress, std::uint32_t latestRead);
    // Takes our entry away (the caller holds the server grabbed).
    void withdraw();
    // Another keypad has an entry, as of our last announcement or refresh().
    bool othersPresent() const { return othersPresent_; }
    // The other keypads' windows in the list as our last announcement left it.
    const std::vector<XWindow>& othersKnown() const { return others_; }
    // Reads the list again after it changed, while we know of no other keypad; true when
    // another has come.
    bool refresh();
    // Another keypad's announced press came before this one of ours; as of the list read now, or
    // as of one read with other questions (turns: its value asked for as turnsAsked() says).
    bool earlierElsewhere(XWindow own, std::uint32_t press) const {
        return earlierElsewhere(own, press, stored());
    }
    bool earlierElsewhere(XWindow own, std::uint32_t press, const StoredProperty& turns) const;
    // How the list is asked for: on the root, this property, CARDINAL, this many 32-bit units.
    XAtom atom() const { return atom_; }
    static constexpr std::uint32_t kLongsAsked = kTurnFields * kMostKeypads;
    // Another keypad runs, and none has read a press that came after this one yet (keypads read
    // their presses in order, and announce a press as pending from the moment they read it).
    bool unreadPressMayWait(XWindow own, std::uint32_t after) const;
    // A property change that may be another keypad's entry coming or going.
    bool changed(XWindow window, XAtom property) const {
        return window == root_ && property == atom_;
    }

  private:
    StoredProperty stored() const;
    std::vector<TurnEntry> entries() const { return decodeTurns(stored()); }
    void write(const std::vector<TurnEntry>& list);

    PropertyStore& store_;
    XWindow root_;
    XAtom atom_;
    XWindow own_ = 0;
    bool othersPresent_ = false;
    std::vector<XWindow> others_;
};

// Keypads take turns on one clipboard: a keypad whose text is on the clipboard and not yet
// fetched by its target marks the window that owns the clipboard for it, and another keypad waits
// for the mark to go before it replaces the text (or until its own bound on the wait). A mark
// left on a window that no longer owns the clipboard means nothing: only the owner's is looked at.
class PasteMark {
  public:
    // mark: kPastePendingName's atom, kNoAtom where it could not be had (then nothing is marked).
    PasteMark(PropertyStore& store, XAtom mark) : store_(store), mark_(mark) {}
    PasteMark(const PasteMark&) = delete;
    PasteMark& operator=(const PasteMark&) = delete;

    // Our text has just gone onto the clipboard, owned by owner for us (0: by no window).
    void set(XWindow owner);
    // Our text was fetched.
    void clear();
    // The window carries our mark.
    bool ours(XWindow window) const { return window != 0 && window == marked_; }
    // The window carries a mark, of whatever type and value.
    bool carried(XWindow window) const;
    XAtom atom() const { return mark_; }

  private:
    PropertyStore& store_;
    XAtom mark_;
    XWindow marked_ = 0; // our owner window while it carries the mark
};

// The same turns where the text goes around the X server (the clipboard of GNOME's remote-desktop
// session): there the clipboard's X owner is the compositor's, whichever keypad's text it holds,
// so the keypads queue on the root instead. The first item names the keypad whose text awaits
// its paste (0: none), the rest the keypads that wait to copy, in the order they began to wait.
// A keypad copies when no other is named first: neither a holder, nor a waiter before it (the
// holder's next press too waits behind the waiters). A window that is gone (a keypad that died)
// holds nobody. The caller changes the list with the server grabbed.
class SessionPasteQueue {
  public:
    // property: kSessionPastePendingName's atom, kNoAtom where it could not be had.
    SessionPasteQueue(PropertyStore& store, XWindow root, XAtom property)
        : store_(store), root_(root), atom_(property) {}
    SessionPasteQueue(const SessionPasteQueue&) = delete;
    SessionPasteQueue& operator=(const SessionPasteQueue&) = delete;

    // Where we stand: holding (our text awaits its paste), waiting (to copy, behind another),
    // or neither (out of the list). Written only where it changes our place.
    void stand(XWindow own, bool holding, bool waiting);
    // Out of the list, at exit (the caller holds the server grabbed).
    void withdraw() {
        if (listed_)
            stand(own_, false, false);
    }
    // We are in the list, as far as we wrote it.
    bool listed() const { return listed_; }
    // Another keypad comes before our next copy.
    bool othersAhead(XWindow own) const;
    static constexpr std::uint32_t kLongsAsked = 1 + kMostKeypads;
    // A property change that may be the queue moving on.
    bool changed(XWindow window, XAtom property) const {
        return window == root_ && property == atom_ && atom_ != kNoAtom;
    }

  private:
    std::vector<XWindow> read() const;

    PropertyStore& store_;
    XWindow root_;
    XAtom atom_;
    XWindow own_ = 0;
    bool listed_ = false;
};

} // namespace gd::x11

#pragma once
// Characters typed as keystrokes without the clipboard: each character's keysym is put on a
// keycode that no key of the keyboard sends (a spare keycode), the same keysym on every level,
// so that Shift and the keyboard group leave it as it is, and XTest presses that keycode. Each
// new mapping goes out right before its own keystroke: Tk loses the second of two characters
// whose keycodes were both mapped before the first keystroke.
//
// A client reads the keymap lazily: told of a new mapping, it fetches it only when it next
// translates a key, and a key event waiting in its queue is translated with the mapping of
// that moment. A spare keycode given back at once after its keystroke therefore types nothing
// (or the next character mapped there) in Tk and GTK. So a keycode keeps its keysym while the
// typing goes on: a character typed again finds its keycode still mapped (no mapping change,
// nothing for anybody to re-read), a new one takes another spare keycode, and a keycode is
// mapped to another keysym only once it has not been typed for keptMs. restoreAll gives them
// all back: after a pause of keptMs in the typing, and when the program ends.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keymap.h"

struct xcb_connection_t;

namespace gd::x11 {

// The keysym that types the character whatever modifiers the key is pressed with; 0 for what
// no keystroke types (control characters other than tab and line ends, lone surrogates).
Keysym keysymForCharacter(char32_t character);
// The text's keysyms, one per character (surrogate pairs joined); nullopt when a character has
// none.
std::optional<std::vector<Keysym>> keysymsForText(const std::u16string& text);

class TypingKeys {
  public:
    // keptMs: how long a keycode keeps its keysym after its last keystroke.
    TypingKeys(xcb_connection_t* connection, int keptMs);
    ~TypingKeys();
    TypingKeys(const TypingKeys&) = delete;
    TypingKeys& operator=(const TypingKeys&) = delete;

    struct Keystroke {
        Keycode keycode;
        Keysym mapFirst; // to map onto the keycode just before its keystroke; 0: it carries it
    };
    // The keystroke for each keysym, in order, on spare keycodes; nullopt, with nothing
    // changed, when there are not enough spare keycodes. Call with the server grabbed and send
    // the keystrokes before it is let go (or before the next call): the keycodes found spare
    // stay so until our mapping is in.
    std::optional<std::vector<Keystroke>> place(const std::vector<Keysym>& keysyms,
                                                std::int64_t nowMs);
    // The keystroke that maps the keycode has gone out.
    void mapped(Keycode keycode) { std::erase(unmapped_, keycode); }
    // Gives back every keycode we mapped that still carries our keysym.
    void restoreAll();
    int keptMs() const { return keptMs_; }

    // The keycodes that carry a keysym of ours now: not keys of the keyboard.
    std::vector<Keycode> borrowed() const;
    // The keys first..last carry what we left on them (our keysym, or nothing where we gave a
    // keycode back): a mapping change there was our own. One round trip.
    bool onlyOurs(Keycode first, Keycode last) const;
    // Forgets the keycodes that no longer carry our keysym (a new keymap replaced them).
    void reconcile();

  private:
    struct Borrowed {
        Keysym keysym;
        std::int64_t lastTypedMs;
    };
    struct ServerMapping;
    void map(Keycode keycode, Keysym keysym);

    xcb_connection_t* connection_;
    int keptMs_;
    std::map<Keycode, Borrowed> borrowed_;
    std::vector<Keycode> touched_;  // every keycode we have mapped
    std::vector<Keycode> unmapped_; // placed, its mapping not yet sent
};

// Keystrokes typed in their order, a new mapping never close behind our previous keystroke: Xlib
// fetches a changed mapping when it translates a key (Tk also when it hears of the change), and
// a change it hears of during that fetch is forgotten, so its keycode types nothing until the
// next change. A gap of gapMs lets the target finish with the keys before.
class TypingPace {
  public:
    explicit TypingPace(int gapMs) : gapMs_(gapMs) {}
    void add(const std::vector<TypingKeys::Keystroke>& keystrokes);
    // The keystrokes whose time has come, in order.
    std::vector<TypingKeys::Keystroke> take(std::int64_t nowMs);
    // When the next one is due; nullopt when none waits.
    std::optional<std::int64_t> nextDue() const;
    void clear() { waiting_.clear(); }

  private:
    int gapMs_;
    std::deque<TypingKeys::Keystroke> waiting_;
    std::int64_t lastSentMs_ = -1'000'000;
};

} // namespace gd::x11

#pragma once
// One keypad's life on a desktop, the same for every front end: it registers the hotkeys and
// then adds the tray icon (and takes them back in the same order), turns a hotkey or a click into
// the key's current text, and hands that to the delivery. A front end only translates its events:
//
//   native hotkey event                -> session.hotkey(id), or hotkey(id, press) with the
//                                         press's time where the keypads take turns
//   key n clicked, or --press n        -> session.click(n)
//   what the ports keep a view of      -> session.desktopEvent(event) (desktop_event.h)
//   what a delivery waits for happened -> session.poke()
//   hotkeys moved with the keymap      -> session.hotkeysMoved(moved)
//   other programs' grabs probed       -> session.othersGrabsFound(name, grabs)
//
// Every event is told to the delivery ports' trace in one vocabulary:
//   "hotkey Super + C: held" | "hotkey Super + C: refused, <reason>"
//   "hotkey Super + C: held, may not work: <why>" (other programs' grabs found on the desktop)
//   "To free the Super key under <window manager>: ..."
//   "tray icon added" | "tray icon refused"
//   "hotkey pressed: Super + C", "click key 1 ç", then the delivery's own steps
//   "hotkeys released, tray icon removed"
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "delivery.h"
#include "desktop_grabs.h"
#include "desktop_names.h"
#include "hotkeys.h"
#include "session_ports.h"

namespace gd {

struct SessionPorts {
    HotkeyIdSource& ids;
    HotkeyRegistrar& registrar;
    DeliveryPorts& delivery;
    TrayPort& tray;
    const KeyTextSource& keys;
};

class KeypadSession {
  public:
    KeypadSession(std::span<const HotkeyEntry> table, SessionPorts ports, Desktop desktop,
                  DeliveryTiming timing = {}, DeliveryMethod method = DeliveryMethod::Paste);
    ~KeypadSession();
    KeypadSession(const KeypadSession&) = delete;
    KeypadSession& operator=(const KeypadSession&) = delete;

    // Hotkeys entry by entry, then the tray icon. Once; again only after stop().
    void start();
    // Hotkeys and their names released in table order, then the tray icon removed.
    void stop();

    // The keyboard's layout changed and the registrar moved these combinations to the keys
    // that now carry them, with what became of each.
    void hotkeysMoved(std::span<const std::pair<HotkeyId, HotkeyStatus>> moved);

    // What a probe found of other programs' grabs (kept, also for the combinations moved later):
    // marks and traces the hotkeys that may not work, and gives what the user is to be told
    // once, empty when nothing.
    std::string othersGrabsFound(std::string_view programName, DesktopGrabs others);

    void hotkey(HotkeyId id);
    // A hotkey press the desktop read, with its time, for the turns between keypads.
    void hotkey(HotkeyId id, const HotkeyPress& press);
    void click(int key);
    void desktopEvent(const DesktopEvent& event);
    void poke();

    bool started() const { return started_; }
    Desktop desktop() const { return desktop_; }
    const Hotkeys& hotkeys() const { return hotkeys_; }
    const Delivery& delivery() const { return delivery_; }

  private:
    std::string label(const HotkeyEntry& entry) const;
    void traceStatus(std::size_t entry);

    SessionPorts ports_;
    Desktop desktop_;
    Hotkeys hotkeys_;
    DesktopGrabs others_;
    Delivery delivery_;
    bool started_ = false;
};

} // namespace gd

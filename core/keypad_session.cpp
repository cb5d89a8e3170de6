/*
 * Connects hotkeys, tray icon, key texts and delivery for one keypad. A press goes from its
 * identifier through the table to a key number, and from there a click takes the key's text to the
 * delivery. The started flag makes start and stop take effect in turn, and moved hotkeys are
 * ignored while it is false.
 */
#include "keypad_session.h"

#include <algorithm>

#include "hotkey_health.h"
#include "utf.h"

namespace gd {

KeypadSession::KeypadSession(std::span<const HotkeyEntry> table, SessionPorts ports,
                             Desktop desktop, DeliveryTiming timing, DeliveryMethod method)
    : ports_(ports), desktop_(desktop), hotkeys_(table, ports.ids, ports.registrar),
      delivery_(ports.delivery, timing, method) {}

KeypadSession::~KeypadSession() {
    // Does nothing when the session never started or has already stopped, so an explicit stop
    // beforehand does not release twice.
    stop();
}

std::string KeypadSession::label(const HotkeyEntry& entry) const {
    return combinationLabel(entry, winKeyName(desktop_));
}

void KeypadSession::start() {
    if (started_)
        return;
    started_ = true;
    hotkeys_.registerAll();
    for (std::size_t i = 0; i < hotkeys_.table().size(); ++i)
        traceStatus(i);
    ports_.delivery.trace(ports_.tray.add() ? "tray icon added" : "tray icon refused");
}

void KeypadSession::traceStatus(std::size_t entry) {
    const HotkeyStatus& status = hotkeys_.status(entry);
    const std::string held =
        status.caveat.empty() ? std::string("held") : "held, may not work: " + status.caveat;
    ports_.delivery.trace("hotkey " + label(hotkeys_.table()[entry]) + ": " +
                          (status.held             ? held
                           : status.reason.empty() ? std::string("refused")
                                                   : "refused, " + status.reason));
}

void KeypadSession::hotkeysMoved(std::span<const std::pair<HotkeyId, HotkeyStatus>> moved) {
    if (!started_)
        return;
    std::vector<std::size_t> changed;
    for (const auto& [id, status] : moved)
        for (std::size_t entry : hotkeys_.restatus(id, status))
            changed.push_back(entry);
    // restatus overwrites caveats, so the kept grabs are weighed again once every new status is
    // in.
    for (std::size_t entry : noteDesktopGrabs(hotkeys_, others_))
        changed.push_back(entry);
    // Both steps can list the same entry. unique drops only neighbouring duplicates, hence the
    // sort: 2, 0, 2 is traced as 0, 2.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (std::size_t entry : changed)
        traceStatus(entry);
}

std::string KeypadSession::othersGrabsFound(std::string_view programName, DesktopGrabs others) {
    // Stored before the started check, so grabs reported early are still there for a later
    // hotkeysMoved.
    others_ = std::move(others);
    if (!started_)
        return {};
    for (std::size_t entry : noteDesktopGrabs(hotkeys_, others_))
        traceStatus(entry);
    const std::string notice =
        desktopGrabNotice(programName, hotkeys_, others_, winKeyName(desktop_));
    const std::string hints = desktopHintLines(hotkeys_, others_);
    // Traces one message per newline: "a\nb\n" gives "a" and "b", and text after the last newline
    // would be left out.
    for (std::size_t start = 0, end; (end = hints.find('\n', start)) != std::string::npos;
         start = end + 1)
        ports_.delivery.trace(hints.substr(start, end - start));
    return notice;
}

void KeypadSession::stop() {
    if (!started_)
        return;
    started_ = false;
    hotkeys_.releaseAll();
    ports_.tray.remove();
    ports_.delivery.trace("hotkeys released, tray icon removed");
}

void KeypadSession::hotkey(HotkeyId id) {
    hotkeys_.HotkeyMessage(id, [this](int key) {
        for (const HotkeyEntry& entry : hotkeys_.table())
            if (entry.keyNumber == key)
                ports_.delivery.trace("hotkey pressed: " + label(entry));
        click(key);
    });
}

void KeypadSession::hotkey(HotkeyId id, const HotkeyPress& press) {
    // The delivery hears of the press before its clicks and that it is handled after them, even
    // when no entry matches the identifier.
    delivery_.pressRead(press);
    hotkey(id);
    delivery_.pressHandled();
}

void KeypadSession::desktopEvent(const DesktopEvent& event) {
    delivery_.desktopEvent(event);
}

void KeypadSession::click(int key) {
    // The text is read at each click, so a key whose text has changed gives the current one. It is
    // traced before the move below, which may empty it.
    std::u16string text = ports_.keys.keyText(key);
    ports_.delivery.trace("click key " + std::to_string(key) + " " + toUtf8(text));
    delivery_.click(std::move(text));
}

void KeypadSession::poke() {
    delivery_.poke();
}

} // namespace gd

#pragma once
// Registration, dispatch and release of a program's global hotkeys.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hotkey_table.h"

namespace gd {

using HotkeyId = std::uint32_t;

// Names each hotkey towards the system: global atoms on Windows, any distinct numbers elsewhere.
class HotkeyIdSource {
  public:
    virtual ~HotkeyIdSource() = default;
    virtual std::uint16_t addAtom(const std::string& name) = 0; // 0 on failure
    virtual void deleteAtom(std::uint16_t atom) = 0;
};

// What the registrar said about one combination.
struct HotkeyStatus {
    bool held = false;
    std::string reason;      // why not, where the platform tells it
    std::string way = {};    // how it is held where not by the platform's own grab
    std::string caveat = {}; // held, yet it may not reach the program: why
};

class HotkeyRegistrar {
  public:
    virtual ~HotkeyRegistrar() = default;
    virtual HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) = 0;
    virtual void unregisterHotkey(HotkeyId id) = 0;
};

class Hotkeys {
  public:
    using ClickKey = std::function<void(int keyNumber)>;

    Hotkeys(std::span<const HotkeyEntry> table, HotkeyIdSource& ids, HotkeyRegistrar& registrar);

    // Entry by entry: add the atom, store it as the identifier, register. Refusals are kept
    // quiet; status() tells them to whoever asks.
    void registerAll();
    // Compares the identifier with every entry and clicks each one that matches.
    void HotkeyMessage(std::uint32_t wParam, const ClickKey& click) const;
    // Unregisters and deletes each atom in table order.
    void releaseAll();

    std::span<const HotkeyEntry> table() const { return table_; }
    HotkeyId identifier(std::size_t entry) const { return ids_.at(entry); }
    const HotkeyStatus& status(std::size_t entry) const { return status_.at(entry); }
    bool allHeld() const;
    // Every one held and none that may not work.
    bool allClear() const;
    void setCaveat(std::size_t entry, std::string caveat) { status_.at(entry).caveat = caveat; }
    // The registrar moved the identifier's combination (a new keyboard layout): it is held, or
    // not, from now on. Gives the entries it concerns.
    std::vector<std::size_t> restatus(HotkeyId id, const HotkeyStatus& status);

  private:
    std::span<const HotkeyEntry> table_;
    HotkeyIdSource& idSource_;
    HotkeyRegistrar& registrar_;
    std::vector<HotkeyId> ids_;
    std::vector<HotkeyStatus> status_;
};

// A source of plain distinct numbers, for platforms without global atoms.
class CountingIdSource final : public HotkeyIdSource {
  public:
    std::uint16_t addAtom(const std::string&) override { return ++last_; }
    void deleteAtom(std::uint16_t) override {}

  private:
    std::uint16_t last_ = 0;
};

// Where hotkeys cannot be had at all (no display, a desktop that offers no way): every
// registration is refused with the same reason.
class UnavailableRegistrar final : public HotkeyRegistrar {
  public:
    explicit UnavailableRegistrar(std::string reason) : reason_(std::move(reason)) {}
    HotkeyStatus registerHotkey(HotkeyId, HotkeyModifiers, VirtualKey) override {
        return {false, reason_};
    }
    void unregisterHotkey(HotkeyId) override {}

  private:
    std::string reason_;
};

// The modifiers in the order Win, Ctrl, Alt, Shift, then the key, joined by separator: "Ctrl + 1"
// with " + ", "Ctrl+O" with "+" as menus (which have no Win) and Qt's portable key sequences
// write a shortcut.
std::string combinationText(HotkeyModifiers modifiers, VirtualKey key, std::string_view separator);
// "Ctrl + Shift + 1", "Win + C": how a combination is written for users.
std::string describeCombination(const HotkeyEntry& entry);

} // namespace gd

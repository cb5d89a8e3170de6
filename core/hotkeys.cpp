/*
 * Runs a hotkey table through naming, registering, matching and releasing, and writes combinations
 * as text. Identifiers and statuses sit in vectors parallel to the table, so one index reaches an
 * entry, its identifier and its status. Both vectors get their size at construction; until
 * registration the identifiers are 0 and nothing is held.
 */
#include "hotkeys.h"

namespace gd {
namespace {

struct ModifierName {
    HotkeyModifiers modifier;
    const char* name;
};
// In the order a combination is written.
constexpr ModifierName kModifierNames[] = {
    {MOD_WIN, "Win"}, {MOD_CONTROL, "Ctrl"}, {MOD_ALT, "Alt"}, {MOD_SHIFT, "Shift"}};

} // namespace

Hotkeys::Hotkeys(std::span<const HotkeyEntry> table, HotkeyIdSource& ids,
                 HotkeyRegistrar& registrar)
    : table_(table), idSource_(ids), registrar_(registrar), ids_(table.size(), 0),
      status_(table.size()) {}

void Hotkeys::registerAll() {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        ids_[i] = idSource_.addAtom(table_[i].atomName);
        // A refusal does not stop the loop, so later entries still get their turn.
        status_[i] = registrar_.registerHotkey(ids_[i], table_[i].modifiers, table_[i].key);
    }
}

void Hotkeys::HotkeyMessage(std::uint32_t wParam, const ClickKey& click) const {
    // No early exit: every matching entry clicks, so entries that all hold 0 all fire.
    for (std::size_t i = 0; i < table_.size(); ++i)
        if (ids_[i] == wParam)
            click(table_[i].keyNumber);
}

void Hotkeys::releaseAll() {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        registrar_.unregisterHotkey(ids_[i]);
        idSource_.deleteAtom(static_cast<std::uint16_t>(ids_[i] & 0xFFFF));
        status_[i] = HotkeyStatus{};
    }
}

std::vector<std::size_t> Hotkeys::restatus(HotkeyId id, const HotkeyStatus& status) {
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < table_.size(); ++i)
        if (ids_[i] == id) {
            // Replaces the whole status, so an earlier caveat is lost unless the new status
            // carries it.
            status_[i] = status;
            entries.push_back(i);
        }
    return entries;
}

bool Hotkeys::allHeld() const {
    for (const auto& s : status_)
        if (!s.held)
            return false;
    // An empty table counts as not held, although the loop finds no refusal in it.
    return !status_.empty();
}

bool Hotkeys::allClear() const {
    for (const auto& s : status_)
        if (!s.held || !s.caveat.empty())
            return false;
    return !status_.empty();
}

std::string combinationText(HotkeyModifiers modifiers, VirtualKey key, std::string_view separator) {
    std::string text;
    for (const ModifierName& m : kModifierNames)
        if (modifiers & m.modifier) {
            text += m.name;
            text += separator;
        }
    // The low seven bits are taken as an ASCII character: key 0x43 gives C, so with MOD_WIN and "
    // + " the text is "Win + C".
    return text + static_cast<char>(key & 0x7F);
}

std::string describeCombination(const HotkeyEntry& entry) {
    return combinationText(entry.modifiers, entry.key, " + ");
}

} // namespace gd

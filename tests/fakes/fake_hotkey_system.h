#pragma once
// A global atom table and a desktop that grants hotkeys unless told that another program holds
// the combination. Logs every call in order.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hotkeys.h"

namespace gd::test {

class FakeHotkeySystem : public HotkeyIdSource, public HotkeyRegistrar {
  public:
    static constexpr const char* kTaken = "taken by another program";

    std::uint16_t addAtom(const std::string& name) override {
        calls.push_back("add " + name);
        if (atomTableFull)
            return 0;
        auto [it, inserted] =
            atoms.try_emplace(name, static_cast<std::uint16_t>(0xC000 + atoms.size()));
        ++liveAtoms;
        return it->second;
    }
    void deleteAtom(std::uint16_t atom) override {
        calls.push_back("delete " + std::to_string(atom));
        --liveAtoms;
    }
    HotkeyStatus registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) override {
        calls.push_back("register " + std::to_string(id));
        for (const auto& combination : {std::make_pair(modifiers, key), anyModifiers(key)})
            if (const auto refusal = refusals.find(combination); refusal != refusals.end())
                return {false, refusal->second};
        held.insert(id);
        return {true, {}, way};
    }
    void unregisterHotkey(HotkeyId id) override {
        calls.push_back("unregister " + std::to_string(id));
        held.erase(id);
    }

    // Another program holds the combination (or, without modifiers, every one on the key).
    void refuse(HotkeyModifiers modifiers, VirtualKey key, std::string reason = kTaken) {
        refusals[{modifiers, key}] = std::move(reason);
    }
    void refuseKey(VirtualKey key, std::string reason = kTaken) {
        refusals[anyModifiers(key)] = std::move(reason);
    }

    std::map<std::string, std::uint16_t> atoms;
    std::set<HotkeyId> held;
    std::vector<std::string> calls;
    int liveAtoms = 0;
    bool atomTableFull = false;
    std::string way; // how the desktop says it holds a combination, where it says it

  private:
    static std::pair<HotkeyModifiers, VirtualKey> anyModifiers(VirtualKey key) {
        return {0xFFFF, key};
    }
    std::map<std::pair<HotkeyModifiers, VirtualKey>, std::string> refusals;
};

} // namespace gd::test

/*
 * Runs checkHotkeys against two small in-memory fakes and checks the report text, the exit status
 * and that nothing stays held afterwards. Desktop plays the registrar and Atoms the identifier
 * source; checkHotkeys drives both, and the tests then read their public records. One case has a
 * table held in full, the other a table with one key refused.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hotkey_health.h"

namespace gd::test {
namespace {

// Holds what it grants, refuses what another program already has.
class Desktop : public HotkeyRegistrar {
  public:
    explicit Desktop(std::set<VirtualKey> taken = {}) : taken_(std::move(taken)) {}
    HotkeyStatus RegisterHotKey(HotkeyId id, HotkeyModifiers, VirtualKey key) override {
        // Logged before the refusal test, so the size counts attempts, refused ones included.
        registered.push_back(id);
        // Only the key is compared, not the modifiers: '2' refuses both Ctrl + 2 and Ctrl + Shift
        // + 2.
        if (taken_.count(key))
            return {false, "taken by another program"};
        held.insert(id);
        return {true, {}};
    }
    void UnregisterHotKey(HotkeyId id) override { held.erase(id); }

    std::vector<HotkeyId> registered;
    std::set<HotkeyId> held;

  private:
    std::set<VirtualKey> taken_;
};

class Atoms : public HotkeyIdSource {
  public:
    // The running count doubles as the identifier, so identifiers stay distinct only while no
    // deletion comes between additions.
    std::uint16_t GlobalAddAtom(const std::string&) override { return ++live; }
    void GlobalDeleteAtom(std::uint16_t) override { --live; }
    int live = 0;
};

TEST(CheckHotkeys, AllHeldSaysOkAndExitsZero) {
    Desktop desktop;
    Atoms atoms;
    const HotkeyCheck check = checkHotkeys(harfpadHotkeyTable(), atoms, desktop, "Super");
    EXPECT_EQ(check.exitStatus, 0);
    EXPECT_TRUE(check.report.starts_with("Super + C: ok\nSuper + Shift + C: ok\n")) << check.report;
    EXPECT_TRUE(check.report.ends_with("Super + Shift + S: ok\n")) << check.report;
    EXPECT_EQ(desktop.registered.size(), 12u);
    EXPECT_TRUE(desktop.held.empty()) << "every grab given back";
    EXPECT_EQ(atoms.live, 0);
}

TEST(CheckHotkeys, OneRefusedGivesItsReasonAndExitsOne) {
    Desktop desktop({'2'});
    Atoms atoms;
    const HotkeyCheck check = checkHotkeys(glyphdeckHotkeyTable(), atoms, desktop, "Super");
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_TRUE(check.report.starts_with("Ctrl + 1: ok\nCtrl + Shift + 1: ok\n"
                                         "Ctrl + 2: taken by another program\n"
                                         "Ctrl + Shift + 2: taken by another program\n"
                                         "Ctrl + 3: ok\n"))
        << check.report;
    // All 16 entries were tried although the third and fourth failed: a refusal does not end the
    // check.
    EXPECT_EQ(desktop.registered.size(), 16u);
    EXPECT_TRUE(desktop.held.empty());
    EXPECT_EQ(atoms.live, 0);
}

} // namespace
} // namespace gd::test

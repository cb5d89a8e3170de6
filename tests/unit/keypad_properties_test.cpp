/*
 * These tests drive the code that lets several keypads on one X display take turns, using an
 * in-memory property store in place of the server. PressTurns, PasteMark and SessionPasteQueue
 * meet other keypads solely through properties in that store, so a test plays another keypad
 * either by a second object on the same store or by writing raw values. UnheardPress keeps its
 * state to itself and reads the list through a PressTurns. The usual path is to fill the store,
 * act, then compare both the object's answers and the property left behind. The write counter
 * shows when nothing should have been touched.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "keypad_properties.h"
#include "unheard_press.h"

namespace gd::x11::test {
namespace {

constexpr XWindow kRoot = 0x100, kUs = 0x1400007, kOther = 0x1600007, kThird = 0x1800007;
// This window is left out of the fake's live windows, so an entry naming it reads as one whose
// keypad has died.
constexpr XWindow kGone = 0x1a00007;
constexpr XAtom kTurns = 400, kMark = 401, kQueue = 402, kString = 31, kInteger = 19;

// The server's side of the properties: a property asked for as another type answers with its
// type and format and no values, and a longer one with its first units only.
class FakeStore final : public PropertyStore {
  public:
    // The three answers differ on purpose: an absent property gives a default-built answer, one of
    // another type gives type and format without values, and a match gives values up to the limit.
    // Callers must therefore not take an empty value list for absence.
    StoredProperty get(XWindow window, XAtom property, XAtom type,
                       std::uint32_t maxLongs) const override {
        const auto it = props.find({window, property});
        if (it == props.end())
            return {};
        StoredProperty answer{it->second.type, it->second.format, {}};
        if (type != it->second.type)
            return answer;
        // The limit counts 32-bit units whatever the format, so 192 allows 192 values of format 32
        // but 768 of format 8. The stored format must be at least 8 here, or the division would be
        // by zero.
        const std::size_t most = std::size_t{maxLongs} * 4 / (it->second.format / 8);
        const auto& v = it->second.values;
        answer.values.assign(v.begin(), v.begin() + std::min(most, v.size()));
        return answer;
    }
    void setCardinals(XWindow window, XAtom property,
                      const std::vector<std::uint32_t>& values) override {
        // The whole property is replaced, as nothing is appended at this level: a caller that
        // wants to keep other keypads' values has to read them first and write them back.
        props[{window, property}] = {kCardinalAtom, 32, values};
        ++writes;
    }
    // A removal counts as a write even when there was nothing to erase, so the tests on the
    // counter also notice a needless removal.
    void remove(XWindow window, XAtom property) override {
        props.erase({window, property});
        ++writes;
    }
    bool exists(XWindow window) const override { return windows.count(window) != 0; }

    // What another keypad, or xprop, left there.
    void put(XWindow window, XAtom property, StoredProperty value) {
        // This bypasses the write counter, which leaves the counter to the code under test alone.
        props[{window, property}] = std::move(value);
    }
    std::vector<TurnEntry> turns() const {
        // 192 units hold 64 entries of three values, so a longer list is cut before it is decoded.
        return decodeTurns(get(kRoot, kTurns, kCardinalAtom, 192));
    }
    // This looks in the map rather than at values, so a property left behind empty still counts as
    // present.
    bool has(XWindow window, XAtom property) const { return props.count({window, property}) != 0; }

    std::map<std::pair<XWindow, XAtom>, StoredProperty> props;
    // Taking a window out of this set leaves its values in the properties, which is how a keypad
    // that died without withdrawing looks to the others.
    std::set<XWindow> windows{kRoot, kUs, kOther, kThird};
    int writes = 0;
};

StoredProperty cardinals(std::vector<std::uint32_t> values) {
    return {kCardinalAtom, 32, std::move(values)};
}

// ---- _GLYPHDECK_PRESS_TURNS as read ----

struct DecodeCase {
    std::string name;
    StoredProperty stored;
    std::vector<TurnEntry> entries;
};

class TurnsDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TurnsDecoding, ReadsWholeEntriesOfCardinals) {
    FakeStore store;
    store.put(kRoot, kTurns, GetParam().stored);
    EXPECT_EQ(store.turns(), GetParam().entries);
}

// An entry is three values: the window, the time of its pending press (0 for none) and the time of
// the latest press it read. Five values thus give one entry and two give none. The narrower
// formats keep their values through get, so decodeTurns itself has to turn them down; for another
// type get has already held the values back.
INSTANTIATE_TEST_SUITE_P(
    Values, TurnsDecoding,
    ::testing::Values(
        DecodeCase{"Absent", {}, {}}, DecodeCase{"Empty", cardinals({}), {}},
        DecodeCase{"OneEntry", cardinals({kOther, 1, 1}), {{kOther, 1, 1}}},
        DecodeCase{"TwoEntries",
                   cardinals({kOther, 0, 5000, kUs, 4000, 4000}),
                   {{kOther, 0, 5000}, {kUs, 4000, 4000}}},
        DecodeCase{
            "TrailingPartialEntryIgnored", cardinals({kOther, 7, 8, kUs, 9}), {{kOther, 7, 8}}},
        DecodeCase{"ShorterThanAnEntry", cardinals({kOther, 7}), {}},
        DecodeCase{"EightBitFormat", {kCardinalAtom, 8, {1, 2, 3}}, {}},
        DecodeCase{"SixteenBitFormat", {kCardinalAtom, 16, {1, 2, 3}}, {}},
        DecodeCase{"AnotherType", {kInteger, 32, {kOther, 1, 1}}, {}},
        DecodeCase{"StringAsXpropWouldWriteWithoutFormat", {kString, 8, {'1', ',', '1'}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(TurnsEncoding, IsTheEntriesFieldByFieldAsDecoded) {
    // The two times differ in both entries, so an encoder that swapped them would be caught.
    const std::vector<TurnEntry> entries{{kOther, 0, 5000}, {kUs, 4000, 4001}};
    const auto values = encodeTurns(entries);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{kOther, 0, 5000, kUs, 4000, 4001}));
    EXPECT_EQ(decodeTurns(cardinals(values)), entries);
}

// This is a plain TEST beside the parameterized suite of the same name; the instantiated cases run
// under a prefixed name, so the two do not clash.
TEST(TurnsDecoding, ReadsNoMoreThanTheMostKeypads) {
    FakeStore store;
    std::vector<std::uint32_t> values;
    // Two entries more than the limit are written, each with a window of its own, so that neither
    // merging nor a list that just fits could explain the size expected.
    for (std::uint32_t i = 0; i < kMostKeypads + 2; ++i)
        values.insert(values.end(), {kOther + i, 0, 1});
    store.put(kRoot, kTurns, cardinals(values));
    EXPECT_EQ(store.turns().size(), kMostKeypads);
}

// ---- the X server's clock ----

struct TimeCase {
    std::uint32_t a, b;
    bool before;
};

// The clock is 32 bits wide and wraps, so order is judged by the distance forward from a to b.
// From 0xfffffff0 to 0x10 that is 32, which makes a the earlier although its number is larger.
// From 0 to 0x80000001 it is more than half the range, so b counts as the one behind.
TEST(ServerTime, EarlierIsBehindByLessThanHalfTheClock) {
    for (const TimeCase& c : {TimeCase{1, 2, true}, TimeCase{2, 1, false}, TimeCase{5, 5, false},
                              TimeCase{0xfffffff0u, 0x10, true}, // across the wrap
                              TimeCase{0x10, 0xfffffff0u, false}, TimeCase{0, 0x7fffffff, true},
                              TimeCase{0, 0x80000001u, false}})
        EXPECT_EQ(serverTimeBefore(c.a, c.b), c.before) << c.a << " before " << c.b;
}

// ---- whose turn it is ----

struct TurnCase {
    std::string name;
    // The values are flat, three to an entry, and an empty vector leaves the property absent
    // rather than empty.
    std::vector<std::uint32_t> others; // the list before we announce, as another keypad left it
    std::vector<XWindow> gone;         // of those windows, the ones destroyed since
    std::uint32_t ourPress;
    bool othersPresent;
    bool earlierElsewhere;
    // The question is whether another keypad's latest read press lies before this time, in which
    // case it may still have a later one to read.
    std::uint32_t after; // for unreadPressMayWait
    bool unreadPressMayWait;
};

class Turns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turns, FollowTheOtherKeypadsEntries) {
    const TurnCase& c = GetParam();
    FakeStore store;
    if (!c.others.empty())
        store.put(kRoot, kTurns, cardinals(c.others));
    for (XWindow w : c.gone)
        store.windows.erase(w);
    PressTurns turns(store, kRoot, kTurns);
    // Announcing rewrites the list: entries of dead windows and our own old entry go, and ours is
    // put at the end. The press is passed twice, as the one pending and as the latest read.
    turns.announce(kUs, c.ourPress, c.ourPress);
    EXPECT_EQ(turns.othersPresent(), c.othersPresent);
    EXPECT_EQ(turns.earlierElsewhere(kUs, c.ourPress), c.earlierElsewhere);
    EXPECT_EQ(turns.unreadPressMayWait(kUs, c.after), c.unreadPressMayWait);
    // Our entry is the last, once, and a dead keypad's is gone.
    const auto list = store.turns();
    // An assertion that ends the test is needed, as back() on an empty list is undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), (TurnEntry{kUs, c.ourPress, c.ourPress}));
    for (const TurnEntry& e : list) {
        EXPECT_TRUE(store.exists(e.window)) << e.window;
        // Comparing addresses tells the last element from an equal one earlier, so a duplicate of
        // our entry fails here even if its times match.
        EXPECT_TRUE(e.window != kUs || &e == &list.back());
    }
}

// In OneOfTwoOthersEarlier the pending 4000 is before our 5000, so we wait, but the latest reads
// 6000 and 4500 are not before 4500, so no unread press is suspected. In OtherNothingPending it is
// the reverse: a pending 0 holds nobody, while the latest read 4000 is before 4500.
INSTANTIATE_TEST_SUITE_P(
    Cases, Turns,
    ::testing::Values(
        TurnCase{"Alone", {}, {}, 5000, false, false, 4000, false},
        TurnCase{"OtherPressEarlier", {kOther, 4000, 4000}, {}, 5000, true, true, 4500, true},
        TurnCase{"OtherPressLater", {kOther, 6000, 6000}, {}, 5000, true, false, 4500, false},
        TurnCase{"OtherPressSameTime", {kOther, 5000, 5000}, {}, 5000, true, false, 4500, false},
        TurnCase{"OtherNothingPending", {kOther, 0, 4000}, {}, 5000, true, false, 4500, true},
        TurnCase{"OtherReadNothingYet", {kOther, 0, 0}, {}, 5000, true, false, 4500, true},
        TurnCase{"XpropStandIn", {kOther, 1, 1}, {}, 5000, true, true, 4500, true},
        TurnCase{"EarlierAcrossTheWrap",
                 {kOther, 0xfffffff0u, 0xfffffff0u},
                 {},
                 0x10,
                 true,
                 true,
                 0xfffffff8u,
                 true},
        TurnCase{"DeadKeypadsEntryDropped",
                 {kGone, 4000, 4000},
                 {kGone},
                 5000,
                 false,
                 false,
                 4500,
                 false},
        TurnCase{"DeadOneDroppedLiveOneKept",
                 {kGone, 1000, 1000, kOther, 6000, 6000},
                 {kGone},
                 5000,
                 true,
                 false,
                 4500,
                 false},
        TurnCase{"OurOwnOldEntryReplaced", {kUs, 1000, 1000}, {}, 5000, false, false, 4500, false},
        TurnCase{"OneOfTwoOthersEarlier",
                 {kOther, 6000, 6000, kThird, 4000, 4500},
                 {},
                 5000,
                 true,
                 true,
                 4500,
                 false}),
    [](const auto& info) { return info.param.name; });

TEST(Turns, AnEntryWhoseWindowWentDoesNotHoldUsBeforeTheNextAnnouncement) {
    FakeStore store;
    PressTurns turns(store, kRoot, kTurns);
    turns.announce(kUs, 0, 0);
    store.put(kRoot, kTurns, cardinals({kUs, 0, 0, kOther, 4000, 4000}));
    // The other's entry was written behind this object's back, so it has to read the list again to
    // learn that it is no longer alone.
    ASSERT_TRUE(turns.refresh());
    ASSERT_TRUE(turns.earlierElsewhere(kUs, 5000));
    // The entry stays in the property and no refresh follows, so both questions below must check
    // that the window still exists at the time they are asked.
    store.windows.erase(kOther); // the other keypad died without withdrawing
    EXPECT_FALSE(turns.earlierElsewhere(kUs, 5000));
    EXPECT_FALSE(turns.unreadPressMayWait(kUs, 4500));
}

// Two keypads on one store, pressed in turn: each sees the other's entry, the later press waits
// for the earlier until it is delivered, and leaving takes only one's own entry.
TEST(Turns, TwoKeypadsTakeTurnsInTheOrderOfTheirPresses) {
    FakeStore store;
    // The two objects share nothing but the property.
    PressTurns first(store, kRoot, kTurns), second(store, kRoot, kTurns);
    first.announce(kUs, 0, 0);
    EXPECT_FALSE(first.othersPresent());
    second.announce(kOther, 0, 0);
    EXPECT_TRUE(second.othersPresent());
    EXPECT_FALSE(first.othersPresent()) << "known only once the change is read again";
    EXPECT_TRUE(first.refresh());
    EXPECT_FALSE(first.refresh()) << "once others are known, announcements keep track";

    // The first keypad's press at 4000, the second's at 4100, each announced once read.
    first.announce(kUs, 4000, 4000);
    second.announce(kOther, 4100, 4100);
    // Entries stand in the order of the last announcements, as each one moves its keypad to the
    // end. Whose turn it is comes from the times, not from these positions.
    EXPECT_EQ(store.turns(), (std::vector<TurnEntry>{{kUs, 4000, 4000}, {kOther, 4100, 4100}}));
    EXPECT_FALSE(first.earlierElsewhere(kUs, 4000));
    EXPECT_TRUE(second.earlierElsewhere(kOther, 4100));
    // Delivered: nothing pending, its latest read stays.
    first.announce(kUs, 0, 4000);
    // The second keypad has neither refreshed nor announced since the first one delivered, so the
    // answer has to come from the list as it now stands.
    EXPECT_FALSE(second.earlierElsewhere(kOther, 4100));
    EXPECT_EQ(store.turns(), (std::vector<TurnEntry>{{kOther, 4100, 4100}, {kUs, 0, 4000}}));

    second.withdraw();
    EXPECT_EQ(store.turns(), (std::vector<TurnEntry>{{kUs, 0, 4000}}));
    first.withdraw();
    EXPECT_FALSE(store.has(kRoot, kTurns)) << "the last entry goes with the property";
}

TEST(Turns, WithoutTheAtomNothingIsWrittenOrRead) {
    FakeStore store;
    // The list is there under its real atom, so an object that fell back on it would give itself
    // away below.
    store.put(kRoot, kTurns, cardinals({kOther, 1, 1}));
    PressTurns turns(store, kRoot, kNoAtom);
    turns.announce(kUs, 5000, 5000);
    turns.withdraw();
    EXPECT_EQ(store.writes, 0);
    EXPECT_FALSE(turns.refresh());
    EXPECT_FALSE(turns.earlierElsewhere(kUs, 5000));
}

TEST(Turns, WithdrawingBeforeAnnouncingLeavesTheListAlone) {
    FakeStore store;
    store.put(kRoot, kTurns, cardinals({kOther, 1, 1}));
    PressTurns turns(store, kRoot, kTurns);
    // Having announced nothing, the object has no entry to take out, and it must not rewrite the
    // list even with the same content.
    turns.withdraw();
    EXPECT_EQ(store.writes, 0);
    EXPECT_FALSE(turns.refresh()) << "no entry of ours: no turns to take";
}

TEST(Turns, AChangeOfTheListIsOneOnTheRoot) {
    FakeStore store;
    PressTurns turns(store, kRoot, kTurns);
    // Both the window and the atom must match; the same atom on another window, or another atom on
    // the root, is no change of the list.
    EXPECT_TRUE(turns.changed(kRoot, kTurns));
    EXPECT_FALSE(turns.changed(kOther, kTurns));
    EXPECT_FALSE(turns.changed(kRoot, kMark));
}

// ---- a press read after another program's grab ----

struct UnheardStep {
    std::vector<std::uint32_t> others; // the list as the other keypads left it (besides ours)
    bool holds;
};

struct UnheardCase {
    std::string name;
    // The first is the time of our press before this one, against which the others' latest reads
    // are measured; the second is the press that may have to wait.
    std::uint32_t previous, press;
    std::vector<UnheardStep> steps;
};

class Unheard : public ::testing::TestWithParam<UnheardCase> {};

// The wait's bound is the delivery's (see delivery_test.cpp).
TEST_P(Unheard, WaitsUntilAnotherKeypadReadsAPress) {
    const UnheardCase& c = GetParam();
    FakeStore store;
    PressTurns turns(store, kRoot, kTurns);
    // One object lives through all the steps, since a wait that has ended must stay ended when a
    // later step shows an older list.
    UnheardPress unheard;
    unheard.read(c.previous, c.press);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        std::vector<std::uint32_t> list = c.steps[i].others;
        // Our own entry is added to each step's list, so the cases also show that it is not
        // mistaken for another keypad's.
        list.insert(list.end(), {kUs, c.press, c.press});
        store.put(kRoot, kTurns, cardinals(list));
        EXPECT_EQ(unheard.holds(turns, kUs, c.press), c.steps[i].holds) << "step " << i;
    }
}

// Latest reads of 3000 and 3500 are both before the previous press at 4000, so the wait goes on;
// 4500 is after it and ends the wait.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unheard,
    ::testing::Values(
        // The other keypad has read nothing since our previous press: its grab may hide one.
        UnheardCase{"OtherYetToRead", 4000, 5000, {{{kOther, 0, 3000}, true}}},
        UnheardCase{"AsLongAsItReadsNone",
                    4000,
                    5000,
                    {{{kOther, 0, 3000}, true}, {{kOther, 3000, 3500}, true}}},
        // It read a press after our previous one: its entry tells the order from now on, and
        // the press waits no more even when that entry later looks stale again.
        UnheardCase{"OtherReadOne",
                    4000,
                    5000,
                    {{{kOther, 4500, 4500}, false}, {{kOther, 0, 3000}, false}}},
        UnheardCase{"NoOtherKeypad", 4000, 5000, {{{}, false}}},
        UnheardCase{"OtherKeypadsWindowGone", 4000, 5000, {{{kGone, 0, 3000}, false}}}),
    [](const auto& info) { return info.param.name; });

TEST(Unheard, AnotherPressOfOursDoesNotWait) {
    FakeStore store;
    store.put(kRoot, kTurns, cardinals({kOther, 0, 3000}));
    PressTurns turns(store, kRoot, kTurns);
    UnheardPress unheard;
    // The other's entry is stale enough to cause a wait, yet without a call to read there is
    // nothing to wait for.
    EXPECT_FALSE(unheard.holds(turns, kUs, 5000)) << "no press read after a grab";
    unheard.read(4000, 5000);
    // Asking about 6000 gives no wait and also leaves the one for 5000 in force, as the next check
    // shows.
    EXPECT_FALSE(unheard.holds(turns, kUs, 6000));
    EXPECT_TRUE(unheard.holds(turns, kUs, 5000));
}

// ---- _GLYPHDECK_PASTE_PENDING ----

TEST(PasteMark, SetOnTheOwnerAndClearedOnce) {
    FakeStore store;
    PasteMark mark(store, kMark);
    mark.set(kUs);
    // The test must stop here if the mark is missing, as at() below would throw.
    ASSERT_TRUE(store.has(kUs, kMark));
    EXPECT_EQ(store.props.at({kUs, kMark}).values, std::vector<std::uint32_t>{1});
    // The first answer is about the mark this object has set, the second about a property being on
    // the window, whoever put it there.
    EXPECT_TRUE(mark.ours(kUs));
    EXPECT_TRUE(mark.carried(kUs));
    mark.clear();
    EXPECT_FALSE(store.has(kUs, kMark));
    EXPECT_FALSE(mark.ours(kUs));
    const int writes = store.writes;
    mark.clear();
    EXPECT_EQ(store.writes, writes) << "nothing to take away";
}

TEST(PasteMark, ANewOwnerMovesTheMark) {
    FakeStore store;
    PasteMark mark(store, kMark);
    mark.set(kUs);
    // One object marks one window at a time, so setting the mark on a new owner has to take it off
    // the former one, or that window would go on looking marked.
    mark.set(kThird); // Qt took the clipboard through another window of ours
    EXPECT_FALSE(store.has(kUs, kMark));
    EXPECT_TRUE(store.has(kThird, kMark));
    mark.set(0); // the clipboard refused to us: nothing marked
    EXPECT_FALSE(store.has(kThird, kMark));
    EXPECT_FALSE(mark.ours(0));
}

struct CarriedCase {
    std::string name;
    // No value here means no property at all, which must stay distinct from a property that is
    // present with no values.
    std::optional<StoredProperty> onOwner;
    bool carried;
};

class MarkRead : public ::testing::TestWithParam<CarriedCase> {};

// Another keypad's mark counts whatever its value: only its presence was ever read.
TEST_P(MarkRead, AnyValueOnTheOwnerIsAMark) {
    FakeStore store;
    if (GetParam().onOwner)
        store.put(kOther, kMark, *GetParam().onOwner);
    store.put(kThird, kMark, cardinals({1})); // a former owner's mark means nothing
    const PasteMark mark(store, kMark);
    EXPECT_EQ(mark.carried(kOther), GetParam().carried);
    EXPECT_FALSE(mark.ours(kOther));
}

// Presence cannot be judged by the values: for the Empty case get answers with type and format
// alone, and that is still a mark.
INSTANTIATE_TEST_SUITE_P(Values, MarkRead,
                         ::testing::Values(CarriedCase{"Absent", std::nullopt, false},
                                           CarriedCase{"One", cardinals({1}), true},
                                           CarriedCase{"Zero", cardinals({0}), true},
                                           CarriedCase{"Empty", cardinals({}), true},
                                           CarriedCase{"Longer", cardinals({1, 2, 3}), true},
                                           CarriedCase{"String", StoredProperty{kString, 8, {'1'}},
                                                       true}),
                         [](const auto& info) { return info.param.name; });

TEST(PasteMark, WithoutTheAtomNothingIsMarkedOrSeen) {
    FakeStore store;
    // The property is put under the missing atom itself, so a lookup made without checking the
    // atom first would find it.
    store.put(kOther, kNoAtom, cardinals({1}));
    PasteMark mark(store, kNoAtom);
    mark.set(kUs);
    mark.clear();
    EXPECT_EQ(store.writes, 0);
    EXPECT_FALSE(mark.carried(kOther));
}

// ---- _GLYPHDECK_SESSION_PASTE_PENDING ----

struct AheadCase {
    std::string name;
    std::optional<StoredProperty> queue;
    bool ahead;
};

class QueueRead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(QueueRead, AnotherLiveKeypadFirstHoldsOurCopy) {
    FakeStore store;
    if (GetParam().queue)
        store.put(kRoot, kQueue, *GetParam().queue);
    const SessionPasteQueue queue(store, kRoot, kQueue);
    EXPECT_EQ(queue.othersAhead(kUs), GetParam().ahead);
}

// The first value is the holder, or 0 when nobody holds, and those waiting follow in order. With
// {0, kOther, kUs} the other is ahead of us; with {0, kUs, kOther} it is behind. Holding the first
// place ourselves does not help our next press, so {kUs, kOther} still counts as another ahead.
INSTANTIATE_TEST_SUITE_P(
    Lists, QueueRead,
    ::testing::Values(AheadCase{"Absent", std::nullopt, false},
                      AheadCase{"AnotherHolds", cardinals({kOther}), true},
                      AheadCase{"WeHold", cardinals({kUs}), false},
                      AheadCase{"GoneHolder", cardinals({kGone}), false},
                      // Our next press waits behind one who began to wait before it.
                      AheadCase{"WeHoldAnotherWaits", cardinals({kUs, kOther}), true},
                      AheadCase{"AnotherWaitsFirst", cardinals({0, kOther, kUs}), true},
                      AheadCase{"WeWaitFirst", cardinals({0, kUs, kOther}), false},
                      AheadCase{"GoneWaiterFirst", cardinals({0, kGone, kUs}), false},
                      AheadCase{"NotCardinals", StoredProperty{kString, 8, {'1'}}, false}),
    [](const auto& info) { return info.param.name; });

TEST(SessionPasteQueue, HolderThenWaiterThenOut) {
    FakeStore store;
    SessionPasteQueue us(store, kRoot, kQueue), other(store, kRoot, kQueue);
    // The two flags say whether the window holds the first place and whether it waits; with both
    // false it leaves the list.
    us.stand(kUs, true, false);
    EXPECT_EQ(store.props.at({kRoot, kQueue}).values, (std::vector<std::uint32_t>{kUs}));
    other.stand(kOther, false, true);
    EXPECT_EQ(store.props.at({kRoot, kQueue}).values, (std::vector<std::uint32_t>{kUs, kOther}));
    // Our text fetched and another press of ours waiting: behind the other.
    us.stand(kUs, false, true);
    EXPECT_EQ(store.props.at({kRoot, kQueue}).values, (std::vector<std::uint32_t>{0, kOther, kUs}));
    EXPECT_TRUE(us.othersAhead(kUs));
    EXPECT_FALSE(other.othersAhead(kOther));
    // Becoming the holder fills the first place and takes the window out of those waiting, so it
    // is not listed twice.
    other.stand(kOther, true, false);
    EXPECT_EQ(store.props.at({kRoot, kQueue}).values, (std::vector<std::uint32_t>{kOther, kUs}));
    const int writes = store.writes;
    us.stand(kUs, false, true);
    EXPECT_EQ(store.writes, writes) << "our place unchanged";
    other.stand(kOther, false, false);
    us.withdraw();
    EXPECT_FALSE(store.has(kRoot, kQueue)) << "nobody left: the property goes";
    EXPECT_FALSE(us.listed());
}

TEST(SessionPasteQueue, WithoutTheAtomNothingIsWrittenOrSeen) {
    FakeStore store;
    store.put(kRoot, kNoAtom, cardinals({kOther}));
    SessionPasteQueue queue(store, kRoot, kNoAtom);
    queue.stand(kUs, true, false);
    EXPECT_EQ(store.writes, 0);
    EXPECT_FALSE(queue.othersAhead(kUs));
    // The window and atom are the very ones the object was built with, and still the answer is no:
    // without an atom there is no property to change.
    EXPECT_FALSE(queue.changed(kRoot, kNoAtom));
}

} // namespace
} // namespace gd::x11::test

/*
 * Keeps the keypads' shared lists and marks in X properties: values are decoded, edited in memory
 * and written back whole. PressTurns and SessionPasteQueue hold their lists on the root window,
 * while PasteMark puts a flag on a clipboard owner's window. Each edit reads the list afresh, so
 * read and write must happen under one server grab or another keypad's change is lost. Entries
 * naming windows that no longer exist are passed over when deciding who goes first.
 */
#include "keypad_properties.h"

#include <algorithm>

namespace gd::x11 {

std::vector<TurnEntry> decodeTurns(const StoredProperty& stored) {
    std::vector<TurnEntry> list;
    if (stored.format != 32)
        return list;
    const auto& v = stored.values;
    // Seven values give two entries (i = 0 and 3); at i = 6 the bound 9 <= 7 fails and the odd
    // value is left.
    for (std::size_t i = 0; i + kTurnFields <= v.size(); i += kTurnFields)
        list.push_back({v[i], v[i + 1], v[i + 2]});
    return list;
}

std::vector<std::uint32_t> encodeTurns(const std::vector<TurnEntry>& entries) {
    std::vector<std::uint32_t> values;
    for (const TurnEntry& e : entries)
        values.insert(values.end(), {e.window, e.earliestPending, e.latestRead});
    return values;
}

StoredProperty PressTurns::stored() const {
    if (atom_ == kNoAtom)
        return {};
    return store_.get(root_, atom_, kCardinalAtom, kLongsAsked);
}

void PressTurns::write(const std::vector<TurnEntry>& list) {
    if (list.empty())
        store_.remove(root_, atom_);
    else
        store_.setCardinals(root_, atom_, encodeTurns(list));
}

void PressTurns::announce(XWindow own, std::uint32_t earliestPress, std::uint32_t latestRead) {
    if (atom_ == kNoAtom || own == 0)
        return;
    own_ = own;
    auto list = entries();
    // Our old entry goes too, so the one appended below is the only one for this window. Position
    // in the list means nothing; order comes from the press times.
    std::erase_if(list,
                  [&](const TurnEntry& e) { return e.window == own || !store_.exists(e.window); });
    othersPresent_ = !list.empty();
    others_.clear();
    for (const TurnEntry& e : list)
        others_.push_back(e.window);
    list.push_back({own, earliestPress, latestRead});
    write(list);
}

void PressTurns::withdraw() {
    if (atom_ == kNoAtom || own_ == 0)
        return;
    auto list = entries();
    std::erase_if(list, [&](const TurnEntry& e) { return e.window == own_; });
    write(list);
}

bool PressTurns::refresh() {
    // Once others are known, each announcement reads the list anyway and sees them go.
    if (othersPresent_ || own_ == 0)
        return false;
    // An entry left by a keypad that died counts until the next announcement drops it.
    const auto list = entries();
    othersPresent_ =
        std::any_of(list.begin(), list.end(), [&](const TurnEntry& e) { return e.window != own_; });
    return othersPresent_;
}

bool PressTurns::earlierElsewhere(XWindow own, std::uint32_t press,
                                  const StoredProperty& turns) const {
    const auto list = decodeTurns(turns);
    // A pending time of 0 must be ruled out first, or it could compare as earlier than a real
    // press. The comparison survives the wrap: 0xFFFFFFF0 is before 0x10, as the difference is
    // -32. The window is looked up last, only for entries that would make us wait.
    return std::any_of(list.begin(), list.end(), [&](const TurnEntry& e) {
        return e.window != own && e.earliestPending != 0 &&
               serverTimeBefore(e.earliestPending, press) && store_.exists(e.window);
    });
}

bool PressTurns::unreadPressMayWait(XWindow own, std::uint32_t after) const {
    const auto list = entries();
    const bool othersRun = std::any_of(list.begin(), list.end(), [&](const TurnEntry& e) {
        return e.window != own && store_.exists(e.window);
    });
    // With after = 500, another keypad's latestRead of 600 ends the doubt, while 400 or exactly
    // 500 leaves it open.
    return othersRun && std::none_of(list.begin(), list.end(), [&](const TurnEntry& e) {
               return e.window != own && e.latestRead != 0 && serverTimeBefore(after, e.latestRead);
           });
}

void PasteMark::set(XWindow owner) {
    // The previous owner's window may be a different one, so its mark is removed before marked_ is
    // overwritten.
    clear();
    marked_ = owner;
    if (marked_ == 0 || mark_ == kNoAtom)
        return;
    store_.setCardinals(marked_, mark_, {1});
}

void PasteMark::clear() {
    if (marked_ == 0)
        return;
    if (mark_ != kNoAtom)
        store_.remove(marked_, mark_);
    marked_ = 0;
}

bool PasteMark::carried(XWindow window) const {
    return window != 0 && mark_ != kNoAtom &&
           store_.get(window, mark_, kCardinalAtom, 1).type != kNoAtom;
}

std::vector<XWindow> SessionPasteQueue::read() const {
    if (atom_ == kNoAtom)
        return {};
    StoredProperty stored = store_.get(root_, atom_, kCardinalAtom, kLongsAsked);
    if (stored.format != 32)
        return {};
    return std::move(stored.values);
}

void SessionPasteQueue::stand(XWindow own, bool holding, bool waiting) {
    if (atom_ == kNoAtom || own == 0)
        return;
    std::vector<XWindow> list = read();
    // Slot 0 is the holder's even when nobody holds, so the waiters can be searched from begin() +
    // 1.
    if (list.empty())
        list.push_back(0);
    const std::vector<XWindow> before = list;
    if (holding)
        list[0] = own;
    else if (list[0] == own)
        list[0] = 0;
    const auto waiter = std::find(list.begin() + 1, list.end(), own);
    // Holding outranks waiting: {0, A} with A now holding becomes {A}. A waiter already listed
    // keeps its place.
    const bool wantsPlace = waiting && !holding;
    if (waiter != list.end() && !wantsPlace)
        list.erase(waiter);
    else if (waiter == list.end() && wantsPlace)
        list.push_back(own);
    own_ = own;
    listed_ = holding || wantsPlace;
    if (list == before)
        return;
    if (list.size() == 1 && list[0] == 0)
        store_.remove(root_, atom_);
    else
        store_.setCardinals(root_, atom_, list);
}

bool SessionPasteQueue::othersAhead(XWindow own) const {
    const std::vector<XWindow> list = read();
    if (list.empty())
        return false;
    if (list[0] != 0 && list[0] != own && store_.exists(list[0]))
        return true;
    // Only waiters in front of us count. In {0, B, A}, A waits for B but B waits for nobody; in
    // {A, B}, the holder A comes after B.
    for (auto waiter = list.begin() + 1; waiter != list.end(); ++waiter)
        if (*waiter == own)
            return false;
        else if (*waiter != 0 && store_.exists(*waiter))
            return true;
    return false;
}

} // namespace gd::x11

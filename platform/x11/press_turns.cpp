/*
 * Keeps the shared list of keypads as a flat array of 32-bit values in one root window property.
 * announce() and withdraw() read the whole list, change it and write it back, which is why they
 * need the server grabbed; the queries read it afresh and decide from that snapshot. own_ and
 * othersPresent_ carry over between calls, so refresh() does nothing until a first announce() has
 * set own_.
 */
#include "press_turns.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace gd::x11 {
namespace {

constexpr const char kTurnsName[] = "_GLYPHDECK_PRESS_TURNS";
constexpr std::uint32_t kFieldsPerEntry = 3;
// Bounds the read: 64 entries of 3 fields are 192 values, the unit in which the property request
// counts its length.
constexpr std::uint32_t kMostKeypads = 64;

// X server times wrap after 49 days: the earlier of two is the one behind by less than half.
bool before(std::uint32_t a, std::uint32_t b) {
    // The unsigned difference wraps and its sign tells the order: 0xFFFFFFF0 against 0x10 gives
    // -32, so the first is earlier although its number is larger. Equal times are not before each
    // other.
    return static_cast<std::int32_t>(a - b) < 0;
}

} // namespace

PressTurns::PressTurns(xcb_connection_t* connection, const RootWindow& root)
    : connection_(connection), root_(root), atom_(root.intern(kTurnsName)) {}

std::vector<PressTurns::Entry> PressTurns::entries() const {
    std::vector<Entry> list;
    if (atom_ == XCB_ATOM_NONE)
        return list;
    auto reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, root_.root(), atom_,
                                                XCB_ATOM_CARDINAL, 0,
                                                kFieldsPerEntry * kMostKeypads),
                               nullptr),
        &std::free);
    // A property that does not exist has format 0, so it ends here as an empty list.
    if (!reply || reply->format != 32)
        return list;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes; an entry takes 12 of them.
    const auto count = static_cast<std::uint32_t>(xcb_get_property_value_length(reply.get())) / 4;
    // An incomplete entry at the end is ignored: 7 values give two entries.
    for (std::uint32_t i = 0; i + kFieldsPerEntry <= count; i += kFieldsPerEntry)
        list.push_back({values[i], values[i + 1], values[i + 2]});
    return list;
}

void PressTurns::write(const std::vector<Entry>& list) {
    std::vector<std::uint32_t> values;
    for (const Entry& e : list)
        values.insert(values.end(), {e.window, e.earliestPending, e.latestRead});
    // The last keypad to leave removes the property instead of leaving an empty one on the root
    // window.
    if (values.empty())
        xcb_delete_property(connection_, root_.root(), atom_);
    else
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_.root(), atom_,
                            XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(values.size()),
                            values.data());
    xcb_flush(connection_);
}

void PressTurns::announce(XWindow own, std::uint32_t earliestPress, std::uint32_t latestRead) {
    if (atom_ == XCB_ATOM_NONE || own == 0)
        return;
    own_ = own;
    auto list = entries();
    // Our old entry goes too, so that a window has one entry at most, and what remains is exactly
    // the other living keypads.
    std::erase_if(list, [&](const Entry& e) { return e.window == own || !root_.exists(e.window); });
    othersPresent_ = !list.empty();
    list.push_back({own, earliestPress, latestRead});
    write(list);
}

void PressTurns::withdraw() {
    if (atom_ == XCB_ATOM_NONE || own_ == 0)
        return;
    auto list = entries();
    std::erase_if(list, [&](const Entry& e) { return e.window == own_; });
    write(list);
}

bool PressTurns::refresh() {
    // Once others are known, each announcement reads the list anyway and sees them go.
    if (othersPresent_ || own_ == 0)
        return false;
    // An entry left by a keypad that died counts until the next announcement drops it.
    const auto list = entries();
    othersPresent_ =
        std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.window != own_; });
    return othersPresent_;
}

bool PressTurns::earlierElsewhere(XWindow own, std::uint32_t press) const {
    const auto list = entries();
    return std::any_of(list.begin(), list.end(), [&](const Entry& e) {
        // A pending time of 0 means no press and must not be compared as a time. The window is
        // checked last, only for an entry that would make us wait, so a dead keypad cannot hold us
        // up.
        return e.window != own && e.earliestPending != 0 && before(e.earliestPending, press) &&
               root_.exists(e.window);
    });
}

bool PressTurns::unreadPressMayWait(XWindow own, std::uint32_t after) const {
    const auto list = entries();
    const bool othersRun = std::any_of(list.begin(), list.end(), [&](const Entry& e) {
        return e.window != own && root_.exists(e.window);
    });
    // One keypad that has read past our press is enough to end the wait. With after = 1000, others
    // at 900 or 0 leave the answer true; one at 1200 makes it false.
    return othersRun && std::none_of(list.begin(), list.end(), [&](const Entry& e) {
               return e.window != own && e.latestRead != 0 && before(after, e.latestRead);
           });
}

} // namespace gd::x11

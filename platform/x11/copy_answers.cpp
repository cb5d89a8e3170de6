#include "copy_answers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

#include "keypad_properties.h"
#include "transient_text.h"
#include "x11_events.h"

namespace gd::x11 {
namespace {

// What Qt offers for the transient text (transientText()), in its order; the first, the fifth
// and UTF8_STRING carry the text as UTF-8.
constexpr std::array<std::string_view, 10> kOffered{"text/plain",
                                                    "UTF8_STRING",
                                                    "STRING",
                                                    "TEXT",
                                                    "text/plain;charset=utf-8",
                                                    qt::kTransientHintFormat,
                                                    "TARGETS",
                                                    "MULTIPLE",
                                                    "TIMESTAMP",
                                                    "SAVE_TARGETS"};
constexpr std::size_t kTargets = 6, kTimestamp = 8, kHint = 5;
constexpr std::array<std::size_t, 3> kUtf8{0, 1, 4};

} // namespace

CopyAnswers::CopyAnswers(xcb_connection_t* connection, const RootWindow& root)
    : connection_(connection), root_(root) {
    // Asked together: one round trip at start.
    constexpr std::string_view kXFixes = "XFIXES";
    const auto extension = xcb_query_extension(connection_, kXFixes.size(), kXFixes.data());
    std::array<xcb_intern_atom_cookie_t, kOffered.size()> cookies;
    for (std::size_t i = 0; i < kOffered.size(); ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(kOffered[i].size()),
                                     kOffered[i].data());
    for (auto cookie : cookies) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        offered_.push_back(reply ? reply->atom : XAtom{XCB_ATOM_NONE});
    }
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> xfixes(
        xcb_query_extension_reply(connection_, extension, nullptr), &std::free);
    if (std::find(offered_.begin(), offered_.end(), XAtom{XCB_ATOM_NONE}) != offered_.end())
        return;
    if (xfixes && xfixes->present)
        xfixesFirstEvent_ = xfixes->first_event;
    targets_ = offered_[kTargets];
    timestamp_ = offered_[kTimestamp];
    hint_ = offered_[kHint];
    for (std::size_t i : kUtf8)
        utf8Targets_.push_back(offered_[i]);
    ownOffered_ = utf8Targets_;
    ownOffered_.insert(ownOffered_.end(), {hint_, targets_, timestamp_});
}

void CopyAnswers::ownGranted(XWindow window, std::string text, std::uint32_t time) {
    ownWindow_ = window;
    own_ = Copy{std::move(text), time};
    // Qt's copies came before this one: the news of their owner, still on its way, must not make
    // one of them current again.
    untold_ = 0;
    current_.reset();
}

void CopyAnswers::granted(std::string text) {
    granted_ = std::move(text);
    ++untold_;
    current_.reset(); // until its time is told
}

void CopyAnswers::ownerChanged(const ClipboardOwnerChanged& change, XWindow ourWindow) {
    if (!sameClient(change.owner, ourWindow, root_.resourceIdMask())) {
        current_.reset();
        return;
    }
    // Our copies are told in the order they were made; the last one granted is answered for.
    if (untold_ > 0 && --untold_ == 0)
        current_ = Copy{granted_, change.ownerTime};
}

std::optional<ClipboardOwnerChanged> CopyAnswers::ownerChange(const void* xcbEvent) const {
    // XFixes' selection notify by its wire layout: the subtype in byte 1 (0: a new owner set),
    // then window, owner, selection, the event's time and the owner's time, from byte 4 on.
    const auto* bytes = static_cast<const std::uint8_t*>(xcbEvent);
    if (xfixesFirstEvent_ == 0 || (bytes[0] & 0x7F) != xfixesFirstEvent_)
        return std::nullopt;
    std::uint32_t owner, selection, ownerTime;
    std::memcpy(&owner, bytes + 8, 4);
    std::memcpy(&selection, bytes + 12, 4);
    std::memcpy(&ownerTime, bytes + 20, 4);
    if (selection != root_.clipboardAtom())
        return std::nullopt;
    return ClipboardOwnerChanged{bytes[1] == 0 ? owner : XWindow{XCB_NONE}, ownerTime};
}

bool CopyAnswers::answer(const SelectionRequested& request) {
    if (ownWindow_ != 0 && request.owner == ownWindow_) {
        // Nobody else answers for this window: what is not answered is refused, as Qt refuses
        // what it does not offer.
        if (!own_ || !answerFrom(*own_, request, ownOffered_))
            reply(request, XCB_ATOM_NONE, 0, 0, nullptr);
        return true;
    }
    return current_ && answerFrom(*current_, request, offered_);
}

bool CopyAnswers::answerFrom(const Copy& copy, const SelectionRequested& request,
                             const std::vector<XAtom>& offered) {
    if (request.selection != root_.clipboardAtom() ||
        (request.time != XCB_CURRENT_TIME && serverTimeBefore(request.time, copy.time)))
        return false;
    const XAtom target = request.target;
    if (target == targets_) {
        reply(request, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered.size()),
              offered.data());
    } else if (target == timestamp_) {
        reply(request, XCB_ATOM_INTEGER, 32, 1, &copy.time);
    } else if (target == hint_) {
        const std::string_view value = qt::kTransientHintValue;
        reply(request, target, 8, static_cast<std::uint32_t>(value.size()), value.data());
    } else if (std::find(utf8Targets_.begin(), utf8Targets_.end(), target) != utf8Targets_.end() &&
               copy.text.size() <= kLargestAnswer) {
        reply(request, target, 8, static_cast<std::uint32_t>(copy.text.size()), copy.text.data());
    } else {
        return false;
    }
    return true;
}

void CopyAnswers::reply(const SelectionRequested& request, XAtom type, std::uint8_t format,
                        std::uint32_t length, const void* data) {
    // A refusal (no type) names no property.
    if (type != XCB_ATOM_NONE)
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                            type, format, length, data);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = type != XCB_ATOM_NONE ? request.property : XAtom{XCB_ATOM_NONE};
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

} // namespace gd::x11

#include "hotkey_grabs.h"

#include <cstdlib>
#include <string>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "virtual_key_keysyms.h"

namespace gd::x11 {
namespace {

constexpr std::uint8_t kBadAccess = 10;

// A mask of 0 means the keymap ties the key to no modifier; used as it is, it would grab the
// combination without that modifier.
std::uint16_t orDefault(std::uint16_t mask, std::uint16_t fallback) {
    return mask ? mask : fallback;
}

// A request on a window that may be gone by now: its error is dropped unseen (it would
// otherwise reach Qt's connection as an event and be printed).
void discardErrors(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_discard_reply(connection, cookie.sequence);
}

} // namespace

HotkeyGrabs::HotkeyGrabs(xcb_connection_t* connection, std::uint32_t root)
    : HotkeyGrabs(connection, root, Keymap::fetch(connection)) {}

HotkeyGrabs::HotkeyGrabs(xcb_connection_t* connection, std::uint32_t root, Keymap keymap)
    : connection_(connection), root_(root), keymap_(std::move(keymap)),
      numLockMask_(keymap_.modifierMaskOf(XKB_KEY_Num_Lock)) {}

HotkeyGrabs::~HotkeyGrabs() {
    for (const auto& grab : grabs_)
        ungrab(grab);
    xcb_flush(connection_);
}

// With Num Lock on 0x10 the variants are 0, 0x02, 0x10 and 0x12. Without a Num Lock modifier, two
// are enough; adding 0 would only repeat them.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLockMask) {
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLockMask) {
        variants.push_back(numLockMask);
        variants.push_back(numLockMask | XCB_MOD_MASK_LOCK);
    }
    return variants;
}

std::uint16_t modifierMask(const Keymap& keymap, HotkeyModifiers modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & MOD_SHIFT)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_CONTROL)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_ALT)
        mask |= orDefault(keymap.modifierMaskOf(XKB_KEY_Alt_L), XCB_MOD_MASK_1);
    if (modifiers & MOD_WIN)
        mask |= orDefault(keymap.modifierMaskOf(XKB_KEY_Super_L), XCB_MOD_MASK_4);
    return mask;
}

HotkeyStatus HotkeyGrabs::registerHotkey(HotkeyId id, HotkeyModifiers modifiers, VirtualKey key) {
    grabs_.push_back({id, modifiers, key});
    return grab(grabs_.back());
}

HotkeyStatus HotkeyGrabs::grab(Grab& g) {
    g.keycode = 0;
    const Keycode keycode = keymap_.placeOf(xkb::keysymOf(g.key)).keycode;
    if (keycode == 0)
        return {false, "no such key on this keyboard"};
    const std::uint16_t mask = maskOf(g.modifiers);

    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t lock : lockVariants())
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, mask | lock, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::uint8_t failure = 0;
    for (auto cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            failure = failure ? failure : error->error_code;
            std::free(error);
        }

    if (failure == 0) {
        g.keycode = keycode;
        g.mask = mask;
        grabOnExtraWindow(g);
        return {true, {}};
    }
    ungrab({g.id, g.modifiers, g.key, keycode, mask}); // whichever variants did succeed
    xcb_flush(connection_);
    if (failure == kBadAccess)
        return {false, "taken by another program"};
    return {false, "refused by the X server (error " + std::to_string(failure) + ")"};
}

void HotkeyGrabs::unregisterHotkey(HotkeyId id) {
    for (auto it = grabs_.begin(); it != grabs_.end();) {
        if (it->id == id) {
            ungrab(*it);
            it = grabs_.erase(it);
        } else {
            ++it;
        }
    }
    xcb_flush(connection_);
}

std::vector<std::pair<HotkeyId, HotkeyStatus>> HotkeyGrabs::follow(Keymap keymap) {
    // Let go with the lock masks the grabs were made with, grab with the new ones.
    std::vector<Grab*> moving;
    const auto oldLocks = lockVariants();
    keymap_ = std::move(keymap);
    numLockMask_ = keymap_.modifierMaskOf(XKB_KEY_Num_Lock);
    const bool locksMoved = lockVariants() != oldLocks;
    for (auto& g : grabs_) {
        const Keycode keycode = keymap_.placeOf(xkb::keysymOf(g.key)).keycode;
        if (!locksMoved && g.keycode != 0 && keycode == g.keycode && maskOf(g.modifiers) == g.mask)
            continue;
        ungrab(g, oldLocks);
        g.keycode = 0;
        moving.push_back(&g);
    }
    std::vector<std::pair<HotkeyId, HotkeyStatus>> moved;
    for (Grab* g : moving)
        moved.emplace_back(g->id, grab(*g));
    xcb_flush(connection_);
    return moved;
}

void HotkeyGrabs::ungrab(const Grab& g) {
    ungrab(g, lockVariants());
}

void HotkeyGrabs::ungrab(const Grab& g, std::span<const std::uint16_t> locks) {
    if (g.keycode == 0)
        return;
    for (std::uint16_t lock : locks) {
        xcb_ungrab_key(connection_, g.keycode, root_, g.mask | lock);
        if (extraWindow_)
            discardErrors(connection_, xcb_ungrab_key_checked(connection_, g.keycode, extraWindow_,
                                                              g.mask | lock));
    }
}

void HotkeyGrabs::grabOnExtraWindow(const Grab& g) {
    if (extraWindow_ == 0 || g.keycode == 0)
        return;
    for (std::uint16_t lock : lockVariants())
        discardErrors(connection_,
                      xcb_grab_key_checked(connection_, 0, extraWindow_, g.mask | lock, g.keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
}

void HotkeyGrabs::alsoGrabOn(std::uint32_t window) {
    // The root already has its grabs, so naming it counts as having no extra window.
    if (window == root_)
        window = 0;
    if (window == extraWindow_)
        return;
    // The old window's grabs must go before extraWindow_ is overwritten, since nothing else
    // remembers that window.
    for (const auto& g : grabs_)
        if (g.keycode != 0 && extraWindow_ != 0)
            for (std::uint16_t lock : lockVariants())
                discardErrors(connection_, xcb_ungrab_key_checked(connection_, g.keycode,
                                                                  extraWindow_, g.mask | lock));
    extraWindow_ = window;
    for (const auto& g : grabs_)
        grabOnExtraWindow(g);
    xcb_flush(connection_);
}

std::optional<HotkeyId> HotkeyGrabs::match(Keycode keycode, std::uint16_t state) const {
    // Control with Num Lock on 0x10 and the first pointer button held arrives as 0x114; the low
    // byte is 0x14, and without the lock 0x04 remains, which equals the stored mask.
    const std::uint16_t relevant =
        state & 0xFF & ~(XCB_MOD_MASK_LOCK | numLockMask_); // no pointer buttons, no locks
    for (const auto& g : grabs_)
        if (g.keycode != 0 && g.keycode == keycode && g.mask == relevant)
            return g.id;
    return std::nullopt;
}

} // namespace gd::x11

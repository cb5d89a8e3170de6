// The events that tell of a new keyboard mapping, read from their bytes as the X server sends
// them: the core MappingNotify, and XKB's new-keyboard and map notifies. A change that only put
// other keysyms on some keys names those keys, so that our own typing's spare keycodes are not
// taken for a new layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

#include "x11_events.h"

namespace gd::x11 {
namespace {

constexpr std::uint8_t kXkbEvent = 85; // the extension's first event, as the server assigned it

using Bytes = std::array<std::uint8_t, 32>;
using Keys = std::optional<std::pair<Keycode, Keycode>>;

Bytes coreMappingNotify(std::uint8_t request, Keycode first, std::uint8_t count) {
    Bytes bytes{};
    xcb_mapping_notify_event_t event{};
    event.response_type = XCB_MAPPING_NOTIFY;
    event.request = request;
    event.first_keycode = first;
    event.count = count;
    static_assert(sizeof event <= sizeof bytes);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&event), sizeof event, bytes.begin());
    return bytes;
}

// XKB's map notify: the parts changed, then (first, count) of the keys whose symbols, actions,
// behaviours, explicit components, modifier map and virtual modifier map changed.
struct KeyRanges {
    std::uint8_t symsFirst = 0, symsCount = 0;
    std::uint8_t actionsFirst = 0, actionsCount = 0;
    std::uint8_t modMapFirst = 0, modMapCount = 0;
};

Bytes xkbMapNotify(std::uint16_t changed, KeyRanges keys) {
    Bytes bytes{};
    bytes[0] = kXkbEvent;
    bytes[1] = 1; // map notify
    bytes[10] = changed & 0xFF;
    bytes[11] = changed >> 8;
    bytes[16] = keys.symsFirst;
    bytes[17] = keys.symsCount;
    bytes[18] = keys.actionsFirst;
    bytes[19] = keys.actionsCount;
    bytes[24] = keys.modMapFirst;
    bytes[25] = keys.modMapCount;
    return bytes;
}

Bytes xkbEvent(std::uint8_t kind) {
    Bytes bytes{};
    bytes[0] = kXkbEvent;
    bytes[1] = kind;
    return bytes;
}

constexpr std::uint16_t kKeyTypes = 0x01, kKeySyms = 0x02, kModifierMap = 0x04, kKeyActions = 0x10,
                        kVirtualMods = 0x40;

TEST(KeyboardMappingChange, IsTheCoreNotifyForKeysOrModifiersAndXkbsMapOrKeyboard) {
    EXPECT_TRUE(isKeyboardMappingChange(coreMappingNotify(XCB_MAPPING_KEYBOARD, 8, 1).data(), 0));
    EXPECT_TRUE(isKeyboardMappingChange(coreMappingNotify(XCB_MAPPING_MODIFIER, 0, 0).data(), 0));
    EXPECT_FALSE(isKeyboardMappingChange(coreMappingNotify(XCB_MAPPING_POINTER, 0, 0).data(), 0));
    EXPECT_TRUE(isKeyboardMappingChange(xkbEvent(0).data(), kXkbEvent)); // new keyboard
    EXPECT_TRUE(isKeyboardMappingChange(xkbMapNotify(kKeySyms, {}).data(), kXkbEvent));
    EXPECT_FALSE(isKeyboardMappingChange(xkbEvent(2).data(), kXkbEvent)); // state notify
    // Without XKB, its event code is nobody's.
    EXPECT_FALSE(isKeyboardMappingChange(xkbMapNotify(kKeySyms, {}).data(), 0));
    // Sent by a client (the top bit of the type): the same event.
    Bytes sent = coreMappingNotify(XCB_MAPPING_KEYBOARD, 8, 1);
    sent[0] |= 0x80;
    EXPECT_TRUE(isKeyboardMappingChange(sent.data(), 0));
}

struct ChangedKeysCase {
    const char* name;
    Bytes event;
    Keys expected;
};

class ChangedKeys : public testing::TestWithParam<ChangedKeysCase> {};

TEST_P(ChangedKeys, NameTheKeysOnlyWhenNothingElseChanged) {
    EXPECT_EQ(changedKeys(GetParam().event.data(), kXkbEvent), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ChangedKeys,
    testing::Values(
        ChangedKeysCase{"CoreKeys", coreMappingNotify(XCB_MAPPING_KEYBOARD, 250, 3),
                        Keys{{250, 252}}},
        ChangedKeysCase{"CoreNoKeys", coreMappingNotify(XCB_MAPPING_KEYBOARD, 250, 0), {}},
        ChangedKeysCase{"CoreModifiers", coreMappingNotify(XCB_MAPPING_MODIFIER, 0, 0), {}},
        ChangedKeysCase{"XkbSymbols", xkbMapNotify(kKeySyms, {253, 1}), Keys{{253, 253}}},
        // Every range counts: symbols on one key, actions on others.
        ChangedKeysCase{"XkbSymbolsAndActions",
                        xkbMapNotify(kKeySyms | kKeyActions, {253, 1, 240, 2}), Keys{{240, 253}}},
        ChangedKeysCase{"XkbModifierMap", xkbMapNotify(kModifierMap, {0, 0, 0, 0, 37, 1}),
                        Keys{{37, 37}}},
        // A change beyond keys: new key types, virtual modifiers, a new keyboard.
        ChangedKeysCase{"XkbKeyTypes", xkbMapNotify(kKeySyms | kKeyTypes, {253, 1}), {}},
        ChangedKeysCase{"XkbVirtualModifiers", xkbMapNotify(kKeySyms | kVirtualMods, {253, 1}), {}},
        ChangedKeysCase{"XkbNewKeyboard", xkbEvent(0), {}},
        ChangedKeysCase{"XkbNoKeys", xkbMapNotify(kKeySyms, {}), {}}),
    [](const testing::TestParamInfo<ChangedKeysCase>& info) { return info.param.name; });

} // namespace
} // namespace gd::x11

#pragma once
// Delivery timing on X11: the core's defaults with a paced Alt+Tab, longer waits behind GNOME's
// bridge, and the environment's overrides (core/timing_overrides.h).
#include "delivery.h"

namespace gd::x11 {

// A window manager has to take the keyboard for its switcher before Tab comes up, or the grab
// that Alt+Tab started ends with it and no switch happens. openbox, reading every window's icon
// the first time its switcher opens, missed one in three switches paced at 20 ms and one in
// twenty at 50 ms; none in forty at 100 ms.
inline constexpr int kX11AltTabPaceMs = 100;

DeliveryTiming x11DeliveryTiming();

// Keys the compositor types for us (GNOME's remote desktop) into Wayland windows that fetch our
// X11 clipboard through its bridge. Measured with headless mutter 43 on a loaded machine: its
// first keys reached the field 0.45 to 1 s after we sent them, and its bridge learnt of a copy
// up to 1.1 s after it was made, so the waits for the paste's fetch and for the bridge to take
// in a copy are three times that. The same timeouts as x11DeliveryTiming() override them.
inline constexpr int kBridgedLagBoundMs = 3000;
DeliveryTiming bridgedDeliveryTiming();
// Once the bridge has read our answer to the paste's fetch, the next copy waits this long: the
// field reads the text from the compositor after that, and GTK drops a read that a new
// clipboard overtakes (and reads the new text instead). Traced: the field had the text 2 to
// 17 ms after the fetch; a copy made at once reached it 2 to 7 ms after the fetch.
inline constexpr int kBridgedFetchSettleMs = 50;

// How long a spare keycode that typed a character keeps its keysym after the last character
// typed (see TypingKeys): a target reads a new mapping only when it gets to the key event, which
// on a loaded machine can be a second later. GLYPHDECK_TYPING_KEYS_KEPT_MS overrides it (0 gives
// them back at once, which loses characters: for tests).
inline constexpr int kTypingKeysKeptMs = 2000;
int x11TypingKeysKeptMs();
// The least time between our last keystroke and a new mapping of a typing key (see TypingPace).
inline constexpr int kTypingMappingGapMs = 50;

} // namespace gd::x11

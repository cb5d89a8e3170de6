"""The keypads on headless KWin (Plasma 5.27 and 6.3) where the keyboard layouts are not the ones it
started with, or not Latin: the layout list changed in Plasma's settings while the keypad runs
(KWin builds a new keymap and says nothing of a layout change), and Russian, whose letters KWin
and the toolkits read as the Latin ones under them, made current."""

import re

from test_kwin_keypads import CTRL, DIGIT_CHORDS, KWinKeypadTest, own_lines
from wayland_desktop import wait_until

# A keymap event in a WAYLAND_DEBUG trace.
KEYMAP_EVENT = re.compile(r"wl_keyboard[@#]\d+\.keymap\(")


class LayoutListTest(KWinKeypadTest):
    layouts = ("us",)

    def type_chords(self, chords, expected, keypad, **context):
        """Presses each (keys, text) and waits for the field to hold what came before and it."""
        for keys, text in chords:
            with self.subTest(keys=keys, **context):
                self.keys.combination(*keys)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected,
                                 own_lines(keypad)[-20:])
        return expected

    def change_layouts_seen_by(self, keypad, layouts):
        """Changes the list and waits until each of the keypad's keyboards has the new keymap,
        seen in its WAYLAND_DEBUG trace (harfpad's shortcuts stay the same, so they cannot
        tell)."""
        before = keypad.count_lines(KEYMAP_EVENT.pattern)
        self.assertGreater(before, 0)
        self.desk.change_layouts(layouts)
        wait_until(lambda: keypad.count_lines(KEYMAP_EVENT.pattern) >= 2 * before,
                   what=f"the keypad's keymaps for {layouts}")


class LayoutListChangeTests(LayoutListTest):
    """KWin starts with US alone; the user changes the list while the keypad runs. Each change
    is a new keymap, and KWin's keyboard interface, which tells the current layout, comes and
    goes with a second layout: the keypad writes its shortcuts again from the new keymap and
    pastes on the key that types V in it."""

    def test_glyphdeck_shortcuts_follow_each_new_list(self):
        keypad = self.start_keypad("glyphdeck")
        chords = [(keys, text) for keys, _, text in DIGIT_CHORDS]
        self.wait_written_for("us")
        expected = self.type_chords(chords, "", keypad, layouts="us")
        # French alone: no keyboard interface, only the keymap tells.
        self.desk.change_layouts(("fr",))
        self.wait_written_for("fr")
        expected = self.type_chords(chords, expected, keypad, layouts="fr")
        # US and French: the interface appears, with the first current...
        self.desk.change_layouts(("us", "fr"))
        self.wait_written_for("us")
        expected = self.type_chords(chords, expected, keypad, layouts="us,fr")
        # ...and tells of French made current.
        self.desk.set_layout(1)
        self.wait_written_for("fr")
        expected = self.type_chords(chords, expected, keypad, layouts="us,fr", current="fr")
        # The list written again: KWin's new keymap starts on its first layout, without a word
        # of a layout change.
        self.desk.change_layouts(("us", "fr"))
        self.wait_written_for("us")
        self.type_chords(chords, expected, keypad, layouts="us,fr again")
        self.assertEqual(keypad.count_lines("hotkey .*refused"), 0, own_lines(keypad))

    def test_harfpad_pastes_exact_text_after_the_list_changed_to_dvorak(self):
        self.keypad_env = {"WAYLAND_DEBUG": "1"}
        keypad = self.start_keypad()
        self.press(1)
        self.assertEqual(self.target.wait_text("ç"), "ç")
        # Dvorak alone, where the key of V on US types K.
        self.change_layouts_seen_by(keypad, ("us(dvorak)",))
        self.press(1)
        self.assertEqual(self.target.wait_text("çç"), "çç", own_lines(keypad)[-10:])
        # The test's keyboard names keys as US does: on Dvorak the key named i types c.
        self.type_chords([(("Super_L", "i"), "ç")], "çç", keypad)


class LayoutListChangeNegativeControlTests(LayoutListTest):
    """What the new keymap changes, without the keypad: a shortcut held as US writes it is not
    pressed by the same keys once the list is French alone, and Ctrl with the key of V on US
    pastes nothing once it is Dvorak alone. A keypad that kept its shortcuts, or its paste key,
    from the first keymap would type nothing."""

    def test_a_shortcut_written_for_us_is_not_pressed_after_the_list_changed_to_french(self):
        self.check_us_shortcut_not_pressed_on_french(lambda: self.desk.change_layouts(("fr",)))

    def test_the_key_of_v_on_us_pastes_nothing_after_the_list_changed_to_dvorak(self):
        self.check_us_v_key_pastes_nothing_on_dvorak(
            lambda: self.desk.change_layouts(("us(dvorak)",)))


class NonLatinLayoutTests(LayoutListTest):
    """US and Russian with Russian current, the keypads started under it. Russian has no Latin
    letters: KWin reads Super with the key of C as Meta+C, as the keypads write it, and the
    toolkits read Ctrl with the key of V (which types Cyrillic em) as Ctrl+V, the key the paste
    must go out on, since no key types V in Russian."""

    layouts = ("us", "ru")

    def test_both_keypads_type_exact_text_with_russian_current(self):
        self.desk.set_layout(1)
        harfpad = self.start_keypad("harfpad", target=False)
        glyphdeck = self.start_keypad("glyphdeck")
        # Russian is what the field reads: the key of C types Cyrillic es.
        self.keys.tap("c")
        self.assertEqual(self.target.wait_text("с"), "с")
        # glyphdeck writes its shortcuts as Russian types the digit row (Shift+2 types ").
        wait_until(lambda: self.desk.shortcut_keys("glyphdeck", "Ctrl + Shift + 2") ==
                   [CTRL | ord('"')],
                   what="glyphdeck's shortcuts written for Russian")
        chords = [(("Control_L", "1"), "ç"), (("Control_L", "Shift_L", "1"), "Ç"),
                  (("Super_L", "c"), "ç"), (("Super_L", "Shift_L", "c"), "Ç")]
        expected = self.type_chords(chords, "с", glyphdeck)
        for keypad, program in ((harfpad, "harfpad"), (glyphdeck, "glyphdeck")):
            with self.subTest(press=program):
                self.press(1, program)
                expected += "ç"
                self.assertEqual(self.target.wait_text(expected), expected,
                                 own_lines(keypad)[-10:])
        # A Qt field reads the paste alike.
        self.target = self.desk.start_target("Qt Target", toolkit="qt")
        self.press(1)
        self.assertEqual(self.target.wait_text("ç"), "ç", own_lines(harfpad)[-10:])
        for keypad in (harfpad, glyphdeck):
            self.assertEqual(keypad.count_lines("dropped"), 0, own_lines(keypad))

"""Keyboard layouts end to end: a layout switched with setxkbmap while the keypads run, and
layouts without the hotkeys' letters or Ctrl+V's V (ru, us,ru in its second group, gr). The
hotkeys are pressed on the keys that carry them then; the text that arrives in a Tk entry and
in zenity (GTK) is compared byte for byte."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import wait_until  # noqa: E402
from keypads import HARFPAD, HOLD, KeypadTest  # noqa: E402

QUIET = 1.5  # seconds in which something that must not happen is given to happen

HARFPAD_KEYS = [("c", "ç", "Ç"), ("g", "ğ", "Ğ"), ("i", "ı", "İ"), ("o", "ö", "Ö"),
                ("u", "ü", "Ü"), ("s", "ş", "Ş")]
HARFPAD_TEXT = "".join(small + capital for _, small, capital in HARFPAD_KEYS)
GLYPHDECK_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "Â", "€", "𝄞"]
GLYPHDECK_FILE = "\n".join(["Layouts"] + GLYPHDECK_TEXTS) + "\n"

# Evdev keycodes (Xvfb's): the keys a US layout puts these on, and the modifiers.
US_KEYCODE = {"c": 54, "g": 42, "i": 31, "o": 32, "u": 30, "s": 39, "v": 55,
              **{str(d): 9 + d for d in range(1, 9)}}
SUPER, CTRL, SHIFT = 133, 37, 50
# What AZERTY's digit row carries unshifted: Ctrl with these keys is Ctrl+1 ... Ctrl+8.
AZERTY_DIGIT_ROW = ["ampersand", "eacute", "quotedbl", "apostrophe", "parenleft", "minus",
                    "egrave", "underscore"]


class LayoutTest(KeypadTest):
    def setUp(self):
        super().setUp()
        # These tests are about which key a hotkey is on, not about holding it: a repeat of a
        # key held too long on a loaded machine would type its text twice.
        self.desk.stop_auto_repeat()

    def set_layout(self, *args):
        self.desk.run(["setxkbmap", *args])

    def wait_grabs_follow(self, program):
        """Until the keypad holds every combination where the keymap in force puts it: another
        client (grab_probe, reading the same keymap) is refused each one."""
        wait_until(lambda: self.probe(program) == ["taken by another program"] * len(
            self.probe(program)), what=f"{program}'s grabs to follow the keymap")

    def press_keysyms(self, keypad, names):
        """Presses the keys carrying the keysyms now (from this process, so that a loaded
        machine does not delay the release past the delivery's wait for it)."""
        self.press_keycodes(keypad, [self.desk.keycode_of(name) for name in names])

    def press_keycodes(self, keypad, codes):
        """Presses keys by keycode as a person would and waits until the target has the text."""
        since = keypad.mark()
        self.desk.hold_keycodes(codes, HOLD, release_last=(SHIFT,))
        keypad.wait_delivered(since)

    def harfpad_by_keycode(self, keypad, toolkit):
        """All twelve hotkeys on the US positions of their letters, into a fresh target."""
        target = self.desk.start_target(toolkit=toolkit)
        for letter, _, _ in HARFPAD_KEYS:
            self.press_keycodes(keypad, [SUPER, US_KEYCODE[letter]])
            self.press_keycodes(keypad, [SUPER, SHIFT, US_KEYCODE[letter]])
        return target.finish()

    def glyphdeck_by_keycode(self, keypad, toolkit):
        target = self.desk.start_target(toolkit=toolkit)
        for digit in "12345678":
            self.press_keycodes(keypad, [CTRL, US_KEYCODE[digit]])
            self.press_keycodes(keypad, [CTRL, SHIFT, US_KEYCODE[digit]])
        return target.finish()


class SwitchWhileRunningTests(LayoutTest):
    def test_harfpad_follows_a_switch_to_dvorak_and_lets_go_of_the_old_keys(self):
        keypad = self.start_harfpad()
        self.set_layout("-layout", "us", "-variant", "dvorak")
        self.wait_grabs_follow("harfpad")
        for toolkit in ("tk", "gtk"):
            with self.subTest(target=toolkit):
                target = self.desk.start_target(toolkit=toolkit)
                for letter, _, _ in HARFPAD_KEYS:  # on the key that carries it now
                    self.press_keysyms(keypad, ["Super_L", letter])
                    self.press_keysyms(keypad, ["Super_L", "Shift_L", letter])
                self.assertEqual(target.finish(), HARFPAD_TEXT.encode())

        # Where C was under us, Dvorak has J: that key is no hotkey any more, it reaches the
        # application as itself.
        target = self.desk.start_target(toolkit="tk")
        since = keypad.mark()
        self.desk.hold_keycodes([SUPER, US_KEYCODE["c"]], HOLD)
        time.sleep(QUIET)
        self.assertEqual(keypad.process.count_lines(r" hotkey pressed", since), 0)
        self.assertEqual(target.finish(), b"j")

    def test_glyphdeck_follows_a_switch_to_azerty(self):
        keypad = self.start_glyphdeck(GLYPHDECK_FILE)
        self.set_layout("fr")
        self.wait_grabs_follow("glyphdeck")
        target = self.desk.start_target(toolkit="tk")
        for digit_key in AZERTY_DIGIT_ROW:
            self.press_keysyms(keypad, ["Control_L", digit_key])
            self.press_keysyms(keypad, ["Control_L", "Shift_L", digit_key])
        self.assertEqual(target.finish(), "".join(GLYPHDECK_TEXTS).encode())

    def test_harfpad_started_under_us_keeps_typing_after_a_switch_to_russian(self):
        keypad = self.start_harfpad()
        self.set_layout("ru")
        self.wait_grabs_follow("harfpad")
        self.assertEqual(self.harfpad_by_keycode(keypad, "tk"), HARFPAD_TEXT.encode())


class LayoutsWithoutLettersTests(LayoutTest):
    """The letters and V are on no key of the group in use: the hotkeys sit on their US
    positions and Ctrl+V goes out on a spare keycode carrying V."""

    def types_everything(self, layout, group=None):
        self.set_layout("-layout", layout)
        if group is not None:
            self.desk.lock_group(group)
        harfpad = self.start_harfpad()
        glyphdeck = self.start_glyphdeck(GLYPHDECK_FILE)
        for toolkit in ("tk", "gtk"):
            with self.subTest(program="harfpad", target=toolkit):
                self.assertEqual(self.harfpad_by_keycode(harfpad, toolkit), HARFPAD_TEXT.encode())
        with self.subTest(program="glyphdeck", target="tk"):
            self.assertEqual(self.glyphdeck_by_keycode(glyphdeck, "tk"),
                             "".join(GLYPHDECK_TEXTS).encode())

    def test_russian(self):
        self.types_everything("ru")

    def test_us_and_russian_switched_to_russian(self):
        self.types_everything("us,ru", group=1)

    def test_greek(self):
        self.types_everything("gr")

    def test_check_hotkeys_finds_every_combination_under_russian(self):
        self.set_layout("ru")
        out = self.desk.run([HARFPAD, "--check-hotkeys"])
        self.assertEqual([line.split(": ")[1] for line in out.splitlines()], ["ok"] * 12)


class NegativeControlTests(LayoutTest):
    """Under ru no group has V: Ctrl with V's US position, which a fallback to US positions
    alone would send, pastes nothing. The spare keycode carrying V is what makes the pastes
    above arrive, and the harness sees the difference."""

    def test_ctrl_with_the_us_position_of_v_pastes_nothing_under_russian(self):
        self.set_layout("ru")
        source = os.path.join(self.scratch_folder(), "x")
        with open(source, "w") as f:
            f.write("x")
        self.desk.spawn("xclip", ["xclip", "-quiet", "-selection", "clipboard", "-i", source])
        wait_until(lambda: self.clipboard(check=False) == "x", what="the clipboard to hold x")
        for toolkit in ("tk", "gtk"):
            with self.subTest(target=toolkit):
                target = self.desk.start_target(toolkit=toolkit)
                self.desk.hold_keycodes([CTRL, US_KEYCODE["v"]], HOLD)
                time.sleep(QUIET)
                self.assertEqual(target.finish(), b"")


if __name__ == "__main__":
    unittest.main()

"""harfpad end to end: hotkeys, mouse clicks and the tray icon on a real X desktop, with the
text arriving in zenity compared byte for byte."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, DesktopError, wait_until  # noqa: E402

BIN = os.environ.get("GD_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
HARFPAD = os.path.join(BIN, "harfpad")
GRAB_PROBE = os.path.join(BIN, "grab_probe")
WINDOW = "^TR$"
HOLD = 0.3  # seconds each combination is held, as a person would

# key number, combination, letter
KEYS = [
    (1, "super+c", "ç"), (2, "super+shift+c", "Ç"),
    (3, "super+g", "ğ"), (4, "super+shift+g", "Ğ"),
    (5, "super+i", "ı"), (6, "super+shift+i", "İ"),
    (7, "super+o", "ö"), (8, "super+shift+o", "Ö"),
    (9, "super+u", "ü"), (10, "super+shift+u", "Ü"),
    (11, "super+s", "ş"), (12, "super+shift+s", "Ş"),
]


def key_centre(number):
    """Centre of key n in the window: two columns 56 apart, rows 40 apart, keys 50 x 40."""
    column, row = (number - 1) % 2, (number - 1) // 2
    return column * 56 + 25, row * 40 + 20


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop()
        self.desk.__enter__()
        self.addCleanup(self.desk.stop)

    def start_harfpad(self, **kwargs):
        return self.desk.start_keypad(HARFPAD, 12, WINDOW, **kwargs)

    def type_with_hotkey(self, keypad, combination):
        """Presses the combination into a fresh target and returns what the target received."""
        target = self.desk.start_target()
        since = keypad.mark()
        self.desk.hold_keys(combination, HOLD)
        keypad.wait_delivered(since)
        return target.finish()

    def probe(self):
        """What another client is told when it tries to grab harfpad's combinations."""
        out = self.desk.run([GRAB_PROBE, "harfpad"])
        return [line.split(": ", 1)[1] for line in out.splitlines()]


class HotkeyTests(DesktopTest):
    def test_every_hotkey_types_its_letter_while_its_modifiers_are_held(self):
        keypad = self.start_harfpad()
        for number, combination, letter in KEYS:
            with self.subTest(key=number, combination=combination):
                self.assertEqual(self.type_with_hotkey(keypad, combination),
                                 letter.encode("utf-8"))

    def test_a_hotkey_pressed_with_caps_lock_and_num_lock_on_still_types(self):
        keypad = self.start_harfpad()
        self.desk.xdotool("key", "Caps_Lock", "Num_Lock")
        try:
            self.assertEqual(self.type_with_hotkey(keypad, "super+g"), "ğ".encode())
        finally:
            self.desk.xdotool("key", "Caps_Lock", "Num_Lock")


class ClickTests(DesktopTest):
    def test_a_click_types_into_the_window_the_user_came_from(self):
        keypad = self.start_harfpad()
        for number in (6, 5):  # İ and dotless ı: the pair most easily mixed up
            with self.subTest(key=number):
                target = self.desk.start_target()
                since = keypad.mark()
                self.desk.click(keypad.window, *key_centre(number))
                keypad.wait_delivered(since)
                # The text went back to the target, not into the keypad.
                self.assertEqual(self.desk.active_window(), target.window)
                keypad.process.wait_for_line(r" activate previous$", since)
                self.assertEqual(target.finish(), KEYS[number - 1][2].encode())


    def test_with_the_previous_window_gone_a_paced_alt_tab_switches_back(self):
        keypad = self.start_harfpad()
        older = self.desk.start_target("Older")
        newer = self.desk.start_target("Newer")
        self.desk.activate(keypad.window)
        newer.process.stop()  # the window to return to is gone; the keypad keeps the focus
        self.desk.wait_unmanaged(newer.window)
        self.desk.wait_active(keypad.window)

        since = keypad.mark()
        self.desk.click(keypad.window, *key_centre(3))
        keypad.wait_delivered(since)
        keypad.process.wait_for_line(r" alt\+tab$", since)
        self.assertEqual(self.desk.active_window(), older.window)
        self.assertEqual(older.finish(), "ğ".encode())


class WindowTests(DesktopTest):
    def test_the_window_fits_its_keys_cannot_grow_and_carries_its_icon(self):
        keypad = self.start_harfpad()
        props = self.desk.run(["xprop", "-id", str(keypad.window)])
        self.assertIn('WM_NAME(STRING) = "TR"', props)
        self.assertIn('WM_CLASS(STRING) = "harfpad", "harfpad"', props)
        self.assertIn("_NET_WM_ICON(CARDINAL)", props)
        self.assertIn("program specified minimum size: 106 by 241", props)
        self.assertIn("program specified maximum size: 106 by 241", props)
        self.assertEqual(self.desk.geometry(keypad.window)[2:], (106, 241))
        # The window manager offers no maximise for it.
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", props)


class TrayTests(DesktopTest):
    def test_right_click_hides_hotkeys_still_type_left_click_shows(self):
        keypad = self.start_harfpad()
        icon = self.desk.tray_icon(keypad.process.pid)

        self.desk.click(icon, 8, 8, button=3)
        wait_until(lambda: not self.desk.is_visible(keypad.window), what="the keypad to hide")
        # No menu opened: the icon is all that is left of the program on the screen.
        self.assertEqual(self.desk.visible_windows(pid=keypad.process.pid), [icon])

        self.assertEqual(self.type_with_hotkey(keypad, "super+u"), "ü".encode())

        self.desk.click(icon, 8, 8, button=1)
        wait_until(lambda: self.desk.is_visible(keypad.window), what="the keypad to show")


class InstanceTests(DesktopTest):
    def test_a_second_instance_gets_no_hotkeys_and_the_first_keeps_typing(self):
        first = self.start_harfpad()
        second = self.start_harfpad(expect_held=False)
        self.assertEqual(second.process.count_lines(r" hotkey .*: refused, taken by another program$"),
                         12)

        since_second = second.mark()
        self.assertEqual(self.type_with_hotkey(first, "super+shift+o"), "Ö".encode())
        self.assertEqual(second.process.count_lines(r" hotkey pressed", since_second), 0)

        # The second does not take them over when the first ends: nobody holds them then.
        self.assertEqual(first.close(), 0)
        self.assertEqual(self.probe(), ["held"] * 12)

    def test_closing_the_window_releases_every_combination(self):
        keypad = self.start_harfpad()
        self.assertEqual(self.probe(), ["taken by another program"] * 12)
        self.assertEqual(keypad.close(), 0)
        keypad.process.wait_for_line(r" hotkeys released, tray icon removed$")
        self.assertEqual(self.probe(), ["held"] * 12)


class NegativeControlTests(DesktopTest):
    """Without waiting for the user to let go of Super, Ctrl+V arrives as Super+Ctrl+V and
    nothing is pasted: the harness must see that failure."""

    def test_without_waiting_for_modifier_release_nothing_arrives(self):
        keypad = self.start_harfpad(extra_env={"GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS": "0"})
        target = self.desk.start_target()
        since = keypad.mark()
        self.desk.hold_keys("super+c", HOLD)
        keypad.process.wait_for_line(r" pasted$", since)
        with self.assertRaises(DesktopError):
            keypad.process.wait_for_line(r" clipboard fetched$", since, timeout=1.0)
        self.assertEqual(target.finish(), b"")


if __name__ == "__main__":
    unittest.main()

"""Delivery through the Wayland front end on headless sway into a native GTK text field: the
persistent virtual keyboard's Ctrl+V and the data-control clipboard, exact bytes, in order.
Bursts are tested through the keypads' --press (test_wayland_keypads.py)."""

import unittest

from wayland_desktop import WaylandDesktop, bin_path

# Two-byte, two-byte with a different lead byte, and a four-byte character.
TEXTS = ["ç", "Ş", "𝔸"]


class DeliveryTest(unittest.TestCase):
    def setUp(self):
        self.desk = WaylandDesktop()
        self.desk.__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.keys = self.desk.start_user_keyboard()
        self.target = self.desk.start_target()

    def start_deliverer(self, *args):
        process = self.desk.spawn_lines("deliver_lines", [bin_path("deliver_lines"), *args],
                                        stdin=True)
        process.wait_for_line("^ready$")
        return process


class DeliveryTests(DeliveryTest):
    def test_each_text_arrives_exactly(self):
        deliverer = self.start_deliverer()
        expected = ""
        for text in TEXTS:
            with self.subTest(text=text):
                deliverer.send(text)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)
        self.assertTrue(self.target.focused())

    def test_held_shift_of_the_users_keyboard_does_not_reach_the_paste(self):
        # The seat sends each keyboard's own modifiers with its keys: our Ctrl+V stays a plain
        # paste while the user still holds Shift (a hotkey's modifier) on theirs.
        deliverer = self.start_deliverer()
        self.keys.down("Shift_L")
        try:
            deliverer.send("ç")
            self.assertEqual(self.target.wait_text("ç"), "ç")
        finally:
            self.keys.up("Shift_L")


class NegativeControlTests(DeliveryTest):
    def test_without_the_paste_nothing_arrives(self):
        # The same harness with the clipboard set but no Ctrl+V: the field must stay empty, so
        # a harness that cannot see a failed delivery is caught.
        deliverer = self.start_deliverer("--clipboard-only")
        deliverer.send("ç")
        deliverer.wait_for_line("^pasted$")
        self.assertEqual(self.target.wait_text("ç", timeout=1.5), "")


if __name__ == "__main__":
    unittest.main()

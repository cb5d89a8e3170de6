"""The keys through libei on headless GNOME (mutter 48): the remote desktop session's
ConnectToEIS hands out a socket, and the keypad presses Ctrl+V on the libei keyboard it gives,
with the text exact and in order; through the stand-in portal as through mutter's own interface.
The stand-in portal prints each key it forwards the D-Bus way, so its silence shows that libei
carried them. GLYPHDECK_LIBEI=0 brings the D-Bus way back. Skipped where the build has no libei
(Debian 12) or mutter offers no ConnectToEIS."""

import time
import unittest

from test_gnome_keypads import (GLYPHDECK, HARFPAD_TEXTS, KEY_TEXTS, LIBEI_BUILT, LIBEI_KEYS,
                                LIBEI_OFF, QUIET, GnomeTest)


class LibeiTest(GnomeTest):
    def setUp(self):
        if not LIBEI_BUILT:
            self.skipTest("this build has no libei (Debian 12 has no libei-dev)")
        if not LIBEI_KEYS:
            self.skipTest("this mutter offers no ConnectToEIS")
        super().setUp()

    def check_typing_line(self, route, **env):
        check = self.run_program("--check-hotkeys", **env)
        line = check.stdout.decode().splitlines()[0]
        self.assertTrue(line.startswith(f"Typing: Ctrl+V through {route} "
                                        f"{self.keys_phrase(**env)}, the text on "), line)

    def start_portal_keypad(self, **env):
        """harfpad beside the stand-in portal, its question answered; gives both."""
        portal = self.start_portal()
        keypad = self.start_keypad(**env)
        self.answer_box(keypad, "^harfpad$", r"remote desktop: started \(portal\)")
        return portal, keypad

    def type_keys(self, keys):
        """harfpad's keys at once into a new field; the text exact and in order."""
        target = self.start_target()
        for key in keys:
            self.press(key)
        expected = "".join(HARFPAD_TEXTS[k] for k in keys)
        self.assertEqual(target.wait_text(expected), expected)
        time.sleep(QUIET)
        self.assertEqual(target.text(), expected)

    @staticmethod
    def forwarded_keysyms(portal):
        return [line for line in portal.out_lines() if line.startswith("keysym ")]


class LibeiTests(LibeiTest):
    def test_harfpad_bursts_arrive_exact_through_libei(self):
        keypad = self.start_keypad()
        keypad.wait_for_line(r"remote desktop: keys through libei$")
        self.started_line(keypad, "mutter")
        self.check_typing_line("mutter's RemoteDesktop interface")
        self.type_bursts(keypad)

    def test_glyphdeck_pastes_beyond_the_basic_plane_through_libei(self):
        """The key beyond U+FFFF and the two-character key among others, sent at once, twice."""
        keypad = self.start_glyphdeck()
        keypad.wait_for_line(r"remote desktop: keys through libei$")
        target = self.start_target()
        expected = ""
        for keys in ((16, 15, 10, 1), (16, 2, 16, 15, 16)):
            for key in keys:
                self.press(key, program=GLYPHDECK)
            expected += "".join(KEY_TEXTS[k - 1] for k in keys)
            self.assertEqual(target.wait_text(expected), expected)
        self.assertEqual(target.text().encode("utf-8"), expected.encode("utf-8"))

    def test_the_portal_hands_on_libei_and_forwards_no_key(self):
        portal, keypad = self.start_portal_keypad()
        keypad.wait_for_line(r"remote desktop: keys through libei$")
        self.check_typing_line("GNOME's RemoteDesktop portal")
        self.type_keys([11, 2, 12, 1, 5, 6])
        self.assertEqual(self.forwarded_keysyms(portal), [])


class LibeiNegativeControlTests(LibeiTest):
    def test_without_libei_mutters_d_bus_methods_type_the_bursts(self):
        keypad = self.start_keypad(**LIBEI_OFF)
        keypad.wait_for_line(r"remote desktop: keys through D-Bus \(libei is turned off by "
                             r"GLYPHDECK_LIBEI=0\)$")
        self.check_typing_line("mutter's RemoteDesktop interface", **LIBEI_OFF)
        self.type_bursts(keypad)

    def test_without_libei_the_portal_forwards_each_key(self):
        """Each paste's Ctrl and V, down and up, forwarded in order."""
        portal, keypad = self.start_portal_keypad(**LIBEI_OFF)
        keypad.wait_for_line(r"remote desktop: keys through D-Bus")
        self.check_typing_line("GNOME's RemoteDesktop portal", **LIBEI_OFF)
        self.type_keys([11, 2, 12])
        paste = ["keysym 65507 1", "keysym 118 1", "keysym 118 0", "keysym 65507 0"]
        self.assertEqual(self.forwarded_keysyms(portal), paste * 3)


if __name__ == "__main__":
    unittest.main()

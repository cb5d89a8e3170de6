"""Both keypads at once on headless GNOME (mutter 43 and 48), each typing through a remote
desktop session of its own, with its text as that session's clipboard: presses of the two,
alternated as fast as the command line goes, arrive exact and in order in a native Wayland GTK
field. The keypads queue on XWayland's root window (docs/x11-properties.md): the one whose text
still awaits its paste first, then those that wait to copy, so that no copy replaces another's
before the field has read it (the second keypad's text was pasted twice), and a keypad's next
press waits behind the other's earlier one (all of harfpad's came first). A stand-in holder,
written with xprop as another keypad would, keeps harfpad's copy back until it goes."""

import re
import time
import unittest

from test_gnome_keypads import GLYPHDECK, HARFPAD_TEXTS, KEY_TEXTS, QUIET, GnomeTest
from wayland_desktop import wait_until

QUEUE = "_GLYPHDECK_SESSION_PASTE_PENDING"


class TwoKeypadTest(GnomeTest):
    def start_glyphdeck(self, **env):
        """glyphdeck with the test's start-up file, its box answered as the user would."""
        keypad = self.spawn_glyphdeck(**env)
        self.answer_box(keypad, r"^default\.txt$", r"remote desktop: started \(mutter\)")

        def box_up():
            return self.desk.x11("xdotool", "search", "--onlyvisible", "--name",
                                 r"^default\.txt$", check=False).split()

        for _ in range(3):
            if not box_up():
                break
            self.keys.tap("Return")
            time.sleep(0.5)
        wait_until(lambda: not box_up(), what="the default.txt box to close")
        return keypad

    def alternate(self, env):
        harfpad = self.start_keypad(**env)
        self.started_line(harfpad, "mutter")
        glyphdeck = self.start_glyphdeck(**env)
        target = self.start_target()
        # (program, key, text): harfpad's and glyphdeck's keys in turn.
        presses = [(None, 1, HARFPAD_TEXTS[1]), (GLYPHDECK, 16, KEY_TEXTS[15]),
                   (None, 12, HARFPAD_TEXTS[12]), (GLYPHDECK, 3, KEY_TEXTS[2]),
                   (None, 7, HARFPAD_TEXTS[7]), (GLYPHDECK, 15, KEY_TEXTS[14])] * 2
        expected = ""
        for program, key, text in presses:
            result = self.run_program("--press", str(key), program=program, **env)
            self.assertEqual(result.returncode, 0, result.stderr)
            expected += text
        self.assertEqual(target.wait_text(expected), expected)
        time.sleep(QUIET)
        self.assertEqual(target.text(), expected)
        return harfpad, glyphdeck


class TwoKeypadTests(TwoKeypadTest):
    def test_alternate_presses_of_both_keypads_arrive_exact_and_in_order(self):
        harfpad, glyphdeck = self.alternate({})
        for keypad in (harfpad, glyphdeck):
            self.assertTrue(self.started_line(keypad, "mutter").endswith(", its clipboard on"))

    def test_a_copy_waits_while_another_keypad_holds_the_clipboard(self):
        """The root window stands in for another keypad's window (one that exists) whose text
        awaits its paste: harfpad's copy waits, bounded, and goes once the holder is gone."""
        keypad = self.start_keypad()
        self.started_line(keypad, "mutter")
        target = self.start_target()
        root = re.search(r"Window id: (0x[0-9a-f]+)", self.desk.x11("xwininfo", "-root")).group(1)
        self.desk.x11("xprop", "-root", "-f", QUEUE, "32c", "-set", QUEUE, root)
        start = len(keypad.lines())
        self.press(1)
        keypad.wait_for_line(r"click key 1 ", start)
        time.sleep(QUIET)  # within the bound on another's paste (3 s on GNOME)
        self.assertEqual(target.text(), "")
        self.assertFalse([l for l in keypad.lines()[start:] if l.endswith(" copied")])
        self.desk.x11("xprop", "-root", "-remove", QUEUE)
        self.assertEqual(target.wait_text("ç"), "ç")
        # Its own text fetched, harfpad leaves the queue empty behind it.
        wait_until(lambda: QUEUE not in self.desk.x11("xprop", "-root"),
                   what="the queue to be taken away")


if __name__ == "__main__":
    unittest.main()

"""A person's clicks on harfpad's keys on headless GNOME (mutter 43 and 48): the keypad runs on
XWayland as a window that never takes the focus, so the field the user was typing in (a native
Wayland GTK one, or an XWayland one) keeps it throughout, and each click pastes there at once,
with no return to a previous window. The clicks come through the pointer of mutter's remote
desktop, at the key's place on the screen as XWayland tells the window's geometry; the keypad
is read back as XWayland draws it. The negative control: with GLYPHDECK_UNFOCUSED_KEYPAD=0 the
same click takes the focus from the field, and the keypad has to give it back."""

import re
import subprocess
import time
import unittest

from test_gnome_keypads import HARFPAD_TEXTS, QUIET, GnomeTest
from wayland_desktop import STEP_TIMEOUT, DesktopError, wait_until

WINDOW = "^TR$"  # harfpad's caption


def harfpad_key(number):
    """The middle of key N in harfpad's window (harfpad_form.h: two columns of 50 x 40 with a
    gap of 6 between them, six rows, in 106 x 241)."""
    index = number - 1
    return 25 + 56 * (index % 2), 20 + 40 * (index // 2)


def read_ppm(data):
    """A binary PPM's pixels as rows of (r, g, b)."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    return [[tuple(pixels[3 * (row * width + col):3 * (row * width + col) + 3])
             for col in range(width)] for row in range(height)]


class GnomeClickTest(GnomeTest):
    def keypad_window(self, keypad):
        """harfpad's window on XWayland: its id and where it is drawn (x, y, width, height). Its
        own, not the frame that mutter 48 draws about it in a process of its own
        (mutter-x11-frames), with the same name."""
        window = wait_until(lambda: self.desk.x11("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                  str(keypad.pid), "--name", WINDOW,
                                                  check=False).split(),
                            what="harfpad's window")[0]
        info = self.desk.x11("xwininfo", "-id", window)

        def field(name):
            return int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))

        return window, (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                        field("Width"), field("Height"))

    def click_key(self, keypad, number):
        """The user moves the pointer onto key N, then clicks it."""
        _, (x, y, _, _) = self.keypad_window(keypad)
        kx, ky = harfpad_key(number)
        self.keys.move(x + kx, y + ky)
        self.keys.click(x + kx, y + ky)

    def focus_lines(self, target):
        return [line for line in target.process.out_lines() if line.startswith("focus ")]

    def screenshot(self, window):
        shot = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=self.desk.env,
                              capture_output=True, timeout=STEP_TIMEOUT)
        if shot.returncode != 0:
            raise DesktopError(f"import: {shot.stderr!r}")
        return read_ppm(shot.stdout)


class ClickTests(GnomeClickTest):
    def test_the_keypad_is_drawn_where_its_keys_are_clicked(self):
        keypad = self.start_keypad()
        self.started_line(keypad, "mutter")
        window, (_, _, width, height) = self.keypad_window(keypad)
        self.assertEqual((width, height), (106, 241))
        shot = self.screenshot(window)
        self.assertEqual((len(shot[0]), len(shot)), (width, height))
        # The gap between the columns shows the keypad's background from top to bottom; the
        # keys' frames stand beside it, and each key's caption is drawn about its middle.
        background = shot[20][53]
        for y in (1, 100, 239):
            self.assertEqual(shot[y][51:55], [background] * 4, y)
            self.assertNotEqual(shot[y][48], background, y)
            self.assertNotEqual(shot[y][57], background, y)
        for key in range(1, 13):
            kx, ky = harfpad_key(key)
            darkest = min(sum(pixel) for row in shot[ky - 10:ky + 10]
                          for pixel in row[kx - 10:kx + 10])
            self.assertLess(darkest, 200, key)

    def test_clicks_type_into_the_field_that_keeps_the_focus(self):
        """Each click pastes at once into the field the user was typing in, which never loses
        the focus, whether it is a Wayland window or an XWayland one (which mutter names as
        the active window: a click on a keypad that never takes the focus waits for no
        switch to it)."""
        keypad = self.start_keypad()
        self.started_line(keypad, "mutter")
        # Keys of the top and bottom rows: mutter 48 opens both windows in the middle of the
        # screen, the field over the keypad's middle rows.
        for backend, keys in (("wayland", [1, 12, 2, 11]), ("x11", [12, 1])):
            with self.subTest(backend=backend):
                target = self.start_target(backend=backend)
                seen = self.focus_lines(target)
                start = len(keypad.lines())
                expected = ""
                for key in keys:
                    self.click_key(keypad, key)
                    expected += HARFPAD_TEXTS[key]
                    self.assertEqual(target.wait_text(expected), expected)
                time.sleep(QUIET)
                self.assertEqual(target.text(), expected)
                self.assertEqual(self.focus_lines(target), seen)
                lines = keypad.lines()[start:]
                self.assertEqual(sum(l.endswith(" pasted") for l in lines), len(keys))
                self.assertFalse([l for l in lines if "alt+tab" in l or
                                  "make the keypad active" in l], lines)
                target.process.stop()


class ClickNegativeControlTests(GnomeClickTest):
    def test_an_ordinary_keypad_window_takes_the_focus_from_the_field(self):
        """GLYPHDECK_UNFOCUSED_KEYPAD=0: the click gives the keypad the focus, the field loses
        it, and the keypad has to switch back (Alt+Tab: mutter names no Wayland window on
        XWayland) before it pastes."""
        keypad = self.start_keypad(GLYPHDECK_UNFOCUSED_KEYPAD="0")
        self.started_line(keypad, "mutter")
        target = self.start_target()
        seen = self.focus_lines(target)
        start = len(keypad.lines())
        self.click_key(keypad, 1)
        keypad.wait_for_line(r"click key 1 ", start)
        target.wait_text("ç")
        self.assertNotEqual(self.focus_lines(target), seen)
        self.assertTrue([l for l in keypad.lines()[start:] if "alt+tab" in l])


if __name__ == "__main__":
    unittest.main()

"""Both keypads as layer surfaces that never take the keyboard focus (layer-shell-qt), on
headless sway, KWin and labwc, typing into a native GTK text field: a person's clicks with the
pointer type the keys' exact texts while the field keeps the focus throughout, pasted at once
(no "activate previous", no Alt+Tab); --press still types; a drag moves the keypad and its keys
then type where it was put; glyphdeck's menu opens on the layer surface and its dialog is an
ordinary window; what sway and labwc show is read back (grim), on an output of scale 2 too. The
negative control: with GLYPHDECK_LAYER_SHELL=0 the same click takes the focus from the field and
the keypad has to give it back.

Registered only where the build has layer-shell-qt and the compositor is installed."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from kwin_desktop import KWinDesktop
from labwc_desktop import LabwcDesktop
from wayland_desktop import STEP_TIMEOUT, DesktopError, WaylandDesktop, bin_path, wait_until

QUIET = 1.5  # seconds in which something that must not happen is given to happen
HARFPAD_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ü", "Ü", "ş", "Ş"]
GLYPHDECK_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "Â", "€", "𝄞"]
START_FILE = "\n".join(["Start set"] + GLYPHDECK_TEXTS) + "\n"
# In the trace of Wayland events (WAYLAND_DEBUG, interface@id up to libwayland 1.22,
# interface#id from 1.23): a new ordinary window, and the keyboard given to a surface of ours.
TOPLEVEL = r"-> xdg_surface[@#]\d+\.get_toplevel\("
KEYBOARD_ENTER = r"wl_keyboard[@#]\d+\.enter\("
PLACED = re.compile(r"window: a layer surface, never focused, at (\d+),(\d+) of (\d+)x(\d+)$")
# An ordinary keypad window on sway floats at the output's corner without a border, where the
# layer surface would be, so that the negative control clicks the same points.
SWAY_FLOATING = ('for_window [app_id="^harfpad$"] "floating enable, border none, '
                 'move absolute position 0 0"')


def harfpad_key(number):
    """The middle of key N in harfpad's window (harfpad_form.h: two columns of 50 x 40 with a
    gap of 6 between them, six rows)."""
    index = number - 1
    return 25 + 56 * (index % 2), 20 + 40 * (index // 2)


def glyphdeck_key(number, height):
    """The middle of key N in glyphdeck's window of that height (glyphdeck_form.h: a 4 x 4 grid
    at a pitch of 32 filling the bottom 126 x 129, under the menu bar)."""
    index = number - 1
    return 15 + 32 * (index % 4), height - (129 - 15 - 32 * (index // 4))


def read_ppm(path):
    """A binary PPM's pixels as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    return [[tuple(pixels[3 * (row * width + col):3 * (row * width + col) + 3])
             for col in range(width)] for row in range(height)]


class LayerShellKeypadTest:
    """What each compositor's tests share; make_desk() brings up the compositor."""

    layer_shell = "1"
    scale = 1  # the output's

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="gd-layer-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        os.chmod(self.folder, 0o777)  # the keypad runs as the compositor's user
        self.desk = self.make_desk()
        self.desk.__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.keys = self.desk.start_user_keyboard()
        self.target = None
        self.warmed_up = False

    def start_keypad(self, program="harfpad"):
        """The keypad, after the focused field where a layer surface is tested (an ordinary
        window would take the focus as it appears), before it otherwise; gives the process and,
        on a layer surface, its place and size (x, y, width, height) as it traces them."""
        if self.layer_shell == "1":
            self.target = self.desk.start_target()
        if program == "glyphdeck":
            # glyphdeck loads default.txt from the folder it starts in before any other.
            with open(os.path.join(self.folder, "default.txt"), "w") as f:
                f.write(START_FILE)
        env = {"QT_QPA_PLATFORM": "wayland", "QT_WAYLAND_DISABLE_WINDOWDECORATION": "1",
               "XDG_CONFIG_HOME": self.folder, "GLYPHDECK_LAYER_SHELL": self.layer_shell}
        if program == "glyphdeck":
            env["WAYLAND_DEBUG"] = "1"  # where its dialog's keyboard focus shows
        cwd = os.getcwd()
        os.chdir(self.folder)
        try:
            keypad = self.desk.spawn_lines(program, [bin_path(program), "--verbose"],
                                           extra_env=env)
        finally:
            os.chdir(cwd)
        keypad.wait_for_line("tray icon")
        if program == "glyphdeck":
            # Its start-up box is an ordinary window that takes the focus; answered as a person
            # would, the field has it back.
            wait_until(lambda: not self.target.focused(), what="the default.txt box")
            self.keys.tap("Return")
            wait_until(self.target.focused, what="the field's focus back after the box")
        if self.layer_shell == "0":
            keypad.wait_for_line("window: an ordinary one, not a layer surface: "
                                 "GLYPHDECK_LAYER_SHELL=0")
            self.target = self.desk.start_target()
            self.focus_seen = self.focus_lines()
            self.idle_point = (53, 20)
            return keypad, None
        self.focus_seen = self.focus_lines()
        index = keypad.wait_for_line(PLACED.pattern)
        placed = PLACED.search(keypad.lines()[index])
        x, y, width, height = (int(v) for v in placed.groups())
        # Where a press does nothing: harfpad's gap between its columns, the end of glyphdeck's
        # menu bar.
        self.idle_point = (x + 53, y + 20) if program == "harfpad" else (
            x + width - 3, y + (height - 129) // 2)
        return keypad, (x, y, width, height)

    def focus_lines(self):
        return [line for line in self.target.process.out_lines() if line.startswith("focus ")]

    def assert_focus_kept(self):
        self.assertEqual(self.focus_lines(), self.focus_seen)
        self.assertTrue(self.target.focused())

    def press(self, number, program="harfpad"):
        result = subprocess.run(self.desk.drop + [bin_path(program), "--press", str(number)],
                                env=self.desk.env, capture_output=True, timeout=STEP_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)

    def warm_up(self):
        # On labwc the first button after the pointer comes onto a surface reaches nothing: the
        # hand's first click there lands on the keypad where a press does nothing.
        if not self.warmed_up:
            self.keys.click(*(self.scale * v for v in self.idle_point))
            self.warmed_up = True

    def click(self, x, y):
        """A click at x,y of the output's logical pixels."""
        self.warm_up()
        self.keys.click(self.scale * x, self.scale * y)

    def drag(self, button, start, end):
        self.warm_up()
        self.keys.drag(button, tuple(self.scale * v for v in start),
                       tuple(self.scale * v for v in end))

    def click_harfpad_key(self, number, at=(0, 0)):
        x, y = harfpad_key(number)
        self.click(at[0] + x, at[1] + y)

    def screenshot(self, width, height):
        """What the output shows from its corner, as rows of (r, g, b) in its own pixels."""
        path = os.path.join(self.folder, "shot.ppm")
        result = subprocess.run(["grim", "-t", "ppm", "-g", f"0,0 {width}x{height}", path],
                                env=self.desk.env, capture_output=True, timeout=STEP_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        return read_ppm(path)


class LayerTests(LayerShellKeypadTest):
    def test_clicks_type_exact_text_while_the_field_keeps_the_focus(self):
        keypad, place = self.start_keypad()
        self.assertEqual(place, (0, 0, 106, 241))
        expected = ""
        for key in (1, 12, 2, 12):
            self.click_harfpad_key(key)
            expected += HARFPAD_TEXTS[key - 1]
            self.assertEqual(self.target.wait_text(expected), expected, keypad.lines()[-10:])
        self.assert_focus_kept()
        # Pasted at once: the keypad never had the focus to give back.
        self.assertEqual(keypad.count_lines("activate previous"), 0, keypad.lines())
        self.assertEqual(keypad.count_lines("alt\\+tab"), 0)
        self.assertEqual(keypad.count_lines(r"click key \d+ "), 4)
        # The running instance's --press (what the hotkeys' bindings run) types the same.
        self.press(5)
        expected += HARFPAD_TEXTS[4]
        self.assertEqual(self.target.wait_text(expected), expected)
        self.assert_focus_kept()

    def test_a_dragged_keypad_types_where_it_was_put(self):
        keypad, _ = self.start_keypad()
        # The right button anywhere on the keypad drags it, on a key too, which types nothing.
        start = harfpad_key(3)
        self.drag("right", start, (start[0] + 400, start[1] + 300))
        keypad.wait_for_line("window: moved to 400,300$")
        # The left button on its background (the gap between the columns) drags it too.
        self.drag("left", (453, 320), (553, 370))
        keypad.wait_for_line("window: moved to 500,350$")
        at = (500, 350)
        self.click_harfpad_key(1, at)
        self.assertEqual(self.target.wait_text("ç"), "ç", keypad.lines()[-10:])
        self.click_harfpad_key(12, at)
        self.assertEqual(self.target.wait_text("çŞ"), "çŞ")
        # The drags typed nothing, not even the key the right button went down on.
        self.assertEqual(self.target.wait_text("çŞğ", timeout=QUIET), "çŞ")
        self.assertEqual(keypad.count_lines(r"click key \d+ "), 2)
        self.assertEqual(keypad.count_lines("activate previous"), 0)
        self.assert_focus_kept()

    def test_glyphdeck_keys_and_menu_on_the_layer_surface(self):
        keypad, (x, y, width, height) = self.start_keypad("glyphdeck")
        self.assertEqual((x, y, width), (702, 176, 126))
        expected = ""
        for key in (16, 1):
            kx, ky = glyphdeck_key(key, height)
            self.click(x + kx, y + ky)
            expected += GLYPHDECK_TEXTS[key - 1]
            self.assertEqual(self.target.wait_text(expected), expected, keypad.lines()[-10:])
        self.assert_focus_kept()
        # File, then its first item (a popup of the layer surface): the open dialog, an
        # ordinary window, comes and the compositor gives it the keyboard, as the trace of
        # Wayland events shows (the popup's grab may have had it before); closed with Escape,
        # the field has it back.
        menu_bar = height - 129
        self.click(x + 12, y + menu_bar // 2)
        start = len(keypad.lines())
        self.click(x + 40, y + menu_bar + 12)
        keypad.wait_for_line(KEYBOARD_ENTER, keypad.wait_for_line(TOPLEVEL, start))
        wait_until(lambda: not self.target.focused(), what="the dialog to have the focus")
        # The dialog may still be filling its list as it gets the keyboard: Escape goes again
        # until it closes (once closed, the field takes an Escape for nothing).
        for _ in range(10):
            self.keys.tap("Escape")
            try:
                wait_until(self.target.focused, QUIET, "the field's focus back")
                break
            except DesktopError:
                pass
        self.assertTrue(self.target.focused(), "the field's focus back after the dialog")


class PixelTests(LayerShellKeypadTest):
    def test_the_keypad_is_drawn_above_the_field_at_its_size(self):
        keypad, place = self.start_keypad()
        s = self.scale
        shot = self.screenshot(160, 260)
        # The gap between the columns shows the keypad's own background from top to bottom, in
        # the output's pixels as wide as the layout says; the keys' frames stand beside it.
        background = shot[s * 20][s * 53]
        for y in (1, 100, 239):
            self.assertEqual(shot[s * y][s * 50 + 1:s * 56 - 1], [background] * (s * 6 - 2), y)
            self.assertNotEqual(shot[s * y][s * 50 - 2], background, y)
            self.assertNotEqual(shot[s * y][s * 56 + 1], background, y)
        # Beside the keypad lies what is under it, not the keypad.
        self.assertNotEqual(shot[s * 120][s * 140], background)
        # Each key's caption is drawn: dark pixels about the key's middle.
        for key in range(1, 13):
            kx, ky = harfpad_key(key)
            darkest = min(sum(pixel) for row in shot[s * (ky - 10):s * (ky + 10)]
                          for pixel in row[s * (kx - 10):s * (kx + 10)])
            self.assertLess(darkest, 200, key)
        self.click_harfpad_key(1)
        self.assertEqual(self.target.wait_text("ç"), "ç")
        self.assert_focus_kept()
        # Resting on key 2, the pointer brings up its tooltip (a popup of the layer surface,
        # which is never the active window): a box of two lines of text, drawn under the
        # pointer and beyond the keypad over what was there (a field's blinking caret changes
        # a few pixels, the box thousands).
        kx, ky = harfpad_key(2)
        before = self.screenshot(400, 140)

        def changed_beside():
            shot = self.screenshot(400, 140)
            return sum(1 for row in range(s * ky, s * 140) for col in range(s * 110, s * 400)
                       if shot[row][col] != before[row][col])

        self.keys.move(s * kx, s * ky)
        wait_until(lambda: changed_beside() > 2000 * s * s, what="key 2's tooltip")


class NegativeControlTests(LayerShellKeypadTest):
    layer_shell = "0"
    # Whether the keypad gives the focus back after a click with the pointer (on KWin 6 such a
    # click never reaches an ordinary keypad window: test_kwin_keypads.PointerClickTests).
    gives_back = True

    def window_at(self):
        return (0, 0)

    def test_an_ordinary_window_takes_the_focus_from_the_field(self):
        keypad, _ = self.start_keypad()
        at = self.window_at()
        self.idle_point = (at[0] + 53, at[1] + 20)
        self.click_harfpad_key(1, at)
        # The click took the focus from the field.
        wait_until(lambda: "focus out" in self.focus_lines()[len(self.focus_seen):],
                   what="the click to take the focus from the field")
        if self.gives_back:
            # The keypad gave it back, and pasted there.
            self.assertEqual(self.target.wait_text("ç"), "ç", keypad.lines()[-10:])
            self.assertGreater(keypad.count_lines("activate previous"), 0, keypad.lines())


class SwayDesk:
    def make_desk(self):
        return WaylandDesktop(scale=self.scale)

    def setUp(self):
        super().setUp()
        self.desk.swaymsg(SWAY_FLOATING)


class LabwcDesk:
    def make_desk(self):
        return LabwcDesktop()


class KWinDesk:
    def make_desk(self):
        return KWinDesktop()


class SwayLayerTests(SwayDesk, LayerTests, unittest.TestCase):
    pass


class SwayPixelTests(SwayDesk, PixelTests, unittest.TestCase):
    pass


class SwayScaledPixelTests(SwayDesk, PixelTests, unittest.TestCase):
    """An output of scale 2: the keypad drawn at twice its size in the output's pixels, and
    clicked there."""

    scale = 2


class SwayNegativeControlTests(SwayDesk, NegativeControlTests, unittest.TestCase):
    pass


class LabwcLayerTests(LabwcDesk, LayerTests, unittest.TestCase):
    pass


class LabwcPixelTests(LabwcDesk, PixelTests, unittest.TestCase):
    pass


class LabwcNegativeControlTests(LabwcDesk, NegativeControlTests, unittest.TestCase):
    pass


class KWinLayerTests(KWinDesk, LayerTests, unittest.TestCase):
    pass


class KWinNegativeControlTests(KWinDesk, NegativeControlTests, unittest.TestCase):
    gives_back = False

    def window_at(self):
        return self.desk.surface_area("harfpad")[:2]


if __name__ == "__main__":
    unittest.main()

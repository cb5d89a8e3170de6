"""Both keypads on headless labwc, typing into a native GTK text field: --press N sent to the
running instance, a person's click on a key with the pointer (the keypad gives the focus back
through wlroots' foreign-toplevel list and pastes there), and the keybinds of --print-bindings
labwc put into rc.xml and pressed on the user's keyboard; --check-hotkeys names labwc and how a
click returns."""

import os
import re
import subprocess
import tempfile
import unittest

from labwc_desktop import LabwcDesktop
from wayland_desktop import (STEP_TIMEOUT, DesktopError, bin_path, check_hotkeys,
                             wait_until)

HARFPAD = bin_path("harfpad")
GLYPHDECK = bin_path("glyphdeck")
QUIET = 1.5  # seconds in which something that must not happen is given to happen
HARFPAD_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ü", "Ü", "ş", "Ş"]
# A keybind that leaves labwc's default bindings (its Alt+Tab too) out of rc.xml.
NO_DEFAULTS = '<keybind key="W-F12"><action name="Execute" command="true"/></keybind>'
# glyphdeck's start-up file: key 14 has two characters, the second beyond U+FFFF, as key 16's
# only one is.
GLYPHDECK_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "x𝄞", "€",
                   "𝄞"]
GLYPHDECK_FILE = "\n".join(["Start set"] + GLYPHDECK_TEXTS) + "\n"
CLICK_LINE = "A key clicked in the keypad returns to the window you were typing in "
# What a keypad asks of its window in a WAYLAND_DEBUG trace (interface@id up to libwayland 1.22,
# interface#id from 1.23): the toplevel made of a surface, its title, the surface's size.
TOPLEVEL_MADE = re.compile(
    r"-> xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)")
TITLE_SET = re.compile(r"-> xdg_toplevel[@#](\d+)\.set_title\(\"(.*)\"\)")
GEOMETRY_SET = re.compile(r"-> xdg_surface[@#](\d+)\.set_window_geometry\(0, 0, (\d+), (\d+)\)")


def program_output(program, *args):
    return subprocess.run([program, *args], capture_output=True, timeout=STEP_TIMEOUT,
                          check=True).stdout.decode()


class LabwcKeypadTest(unittest.TestCase):
    program = HARFPAD
    keyboard = None  # rc.xml's keybinds; None: labwc's defaults
    keypad_env = {}

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="gd-labwc-keypad-")
        self.addCleanup(self.folder.cleanup)
        self.desk = LabwcDesktop(keyboard=self.keyboard)
        self.desk.__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.keys = self.desk.start_user_keyboard()
        self.target = self.desk.start_target()

    def start_keypad(self):
        """The keypad as a person starts it: labwc gives its window the focus when it appears.
        Its verbose trace must name no other desktop."""
        env = {"QT_QPA_PLATFORM": "wayland", "QT_WAYLAND_DISABLE_WINDOWDECORATION": "1",
               "HOME": self.folder.name, "XDG_CONFIG_HOME": self.folder.name, **self.keypad_env}
        keypad = self.desk.spawn_lines(os.path.basename(self.program),
                                       [self.program, "--verbose"], extra_env=env)
        wait_until(lambda: not self.target.focused(), what="the keypad to take the focus")
        self.assertEqual(keypad.count_lines("KWin|kbuildsycoca"), 0, keypad.lines())
        return keypad

    def run_program(self, *args):
        return subprocess.run([self.program, *args], env=self.desk.env, capture_output=True,
                              timeout=STEP_TIMEOUT)

    def press(self, key):
        result = self.run_program("--press", str(key))
        self.assertEqual(result.returncode, 0, result.stderr)

    def click_key(self, number):
        """The user clicks harfpad's key N with the pointer: where the form puts it (two
        columns of 50 x 40 at a pitch of 56 across and 40 down), the window at 0,0 without a
        title bar (labwc_desktop.py's window rule)."""
        index = number - 1
        self.keys.click(25 + 56 * (index % 2), 20 + 40 * (index // 2))


class PressTests(LabwcKeypadTest):
    def test_press_types_exact_text_in_order(self):
        self.start_keypad()
        expected = ""
        for key in (1, 12, 2, 5):
            self.press(key)
            expected += HARFPAD_TEXTS[key - 1]
            self.assertEqual(self.target.wait_text(expected), expected)

    def test_check_hotkeys_names_labwc_and_the_command_that_binds_them(self):
        result = self.run_program("--check-hotkeys")
        lines = result.stdout.decode().splitlines()
        self.assertEqual(result.returncode, 1, lines)
        self.assertEqual(lines[0], "Wayland session: labwc binds the hotkeys itself, no program "
                                   "holds one; bind them with: harfpad --print-bindings labwc")
        self.assertEqual(lines[1], "Super+C: not held here; bound in labwc, it runs harfpad "
                                   "--press 1")
        self.assertEqual(len(lines), 14, lines)
        self.assertFalse([line for line in lines if line.endswith(": ok")], lines)

    def test_check_hotkeys_says_how_a_click_returns(self):
        # labwc lists its toplevels; without the list (the control) only an Alt+Tab is left.
        cases = [({}, CLICK_LINE + "through labwc's list of toplevel windows "
                      "(zwlr_foreign_toplevel_manager_v1)"),
                 ({"GLYPHDECK_FOREIGN_TOPLEVELS": "0"},
                  CLICK_LINE + "only by a synthesized Alt+Tab, with neither sway's IPC nor a "
                               "list of toplevel windows from labwc")]
        for env, line in cases:
            with self.subTest(env=env):
                result = check_hotkeys(self.desk, self.program, env)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout.decode().splitlines()[-1], line)


class ClickTests(LabwcKeypadTest):
    """A click on a key gives the keypad the focus; it activates the window that had it before
    through the foreign-toplevel list and pastes there at once."""

    def test_a_click_on_a_key_types_into_the_field_that_had_the_focus(self):
        keypad = self.start_keypad()
        expected = ""
        for key in (1, 12, 2):
            self.click_key(key)
            expected += HARFPAD_TEXTS[key - 1]
            self.assertEqual(self.target.wait_text(expected), expected)
            wait_until(self.target.focused, what="the field to have the focus back")
        self.assertEqual(keypad.count_lines("alt\\+tab"), 0, keypad.lines())


class BindingTests(LabwcKeypadTest):
    """The keybinds --print-bindings labwc writes, in rc.xml, pressed as a person presses them;
    labwc runs harfpad --press N for each."""

    keyboard = "".join(line for line in program_output(HARFPAD, "--print-bindings", "labwc")
                       .splitlines() if line.lstrip().startswith("<keybind "))

    def test_printed_keybinds_type_exact_text(self):
        self.start_keypad()
        self.keys.combination("Super_L", "c")
        self.assertEqual(self.target.wait_text("ç"), "ç")
        self.keys.combination("Super_L", "Shift_L", "s")
        self.assertEqual(self.target.wait_text("çŞ"), "çŞ")
        self.keys.combination("Super_L", "i")
        self.assertEqual(self.target.wait_text("çŞı"), "çŞı")


class NegativeControlTests(LabwcKeypadTest):
    keyboard = NO_DEFAULTS

    def test_without_the_toplevel_list_a_click_types_nothing_into_the_field(self):
        # The control for the click: without the foreign-toplevel list (and without labwc's
        # Alt+Tab, the delivery's fallback) the keypad keeps the focus it was given.
        self.keypad_env = {"GLYPHDECK_FOREIGN_TOPLEVELS": "0"}
        keypad = self.start_keypad()
        keypad.wait_for_line("GLYPHDECK_FOREIGN_TOPLEVELS=0")
        self.click_key(1)
        keypad.wait_for_line("click key 1 ")
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "")

    def test_without_the_keybinds_the_chord_delivers_nothing(self):
        self.start_keypad()
        self.press(1)  # the keypad delivers, and the field has the focus again
        self.assertEqual(self.target.wait_text("ç"), "ç")
        self.keys.combination("Super_L", "c")
        # Unbound, Super+C reaches the field as a plain key: a "c", never a "ç".
        self.assertEqual(self.target.wait_text("çc"), "çc")
        self.assertEqual(self.target.wait_text("çç", timeout=QUIET), "çc")


class GlyphdeckTest(LabwcKeypadTest):
    """glyphdeck shows its default.txt in a box before its keypad: labwc gives the box the
    focus, the user answers it with Return, and the keypad that follows takes the focus."""

    program = GLYPHDECK
    # The keypad's requests are traced: they tell where its window ends, which labwc (without
    # an IPC) does not.
    keypad_env = {"WAYLAND_DEBUG": "client"}

    def start_keypad(self):
        # glyphdeck looks for default.txt in its current folder first (then beside the program,
        # where the build puts the shipped one).
        with open(os.path.join(self.folder.name, "default.txt"), "w", encoding="utf-8") as f:
            f.write(GLYPHDECK_FILE)
        cwd = os.getcwd()
        os.chdir(self.folder.name)
        try:
            keypad = super().start_keypad()  # the box has the focus
        finally:
            os.chdir(cwd)
        for _ in range(3):
            self.keys.tap("Return")
            try:
                self.size = wait_until(lambda: self.keypad_size(keypad), timeout=3,
                                       what="the keypad's window after the box")
                break
            except DesktopError:
                pass  # the box took the focus before it took keys: Return once more
        else:
            self.fail(f"the default.txt box stayed: {keypad.lines()[-5:]}")
        wait_until(lambda: not self.target.focused(), what="the keypad to take the focus")
        return keypad

    @staticmethod
    def keypad_size(keypad):
        """(width, height) of the keypad's window titled "GDC" as its surface last set it, or
        None before it has."""
        surface_of, title_of, size = {}, {}, None
        for line in keypad.lines():
            if made := TOPLEVEL_MADE.search(line):
                surface_of[made[2]] = made[1]
            elif titled := TITLE_SET.search(line):
                title_of[surface_of.get(titled[1])] = titled[2]
            elif (sized := GEOMETRY_SET.search(line)) and title_of.get(sized[1]) == "GDC":
                size = int(sized[2]), int(sized[3])
        return size

    def click_key(self, number):
        """The user clicks glyphdeck's key N: a 4 x 4 grid of 30 x 30 at a pitch of 32 filling
        the bottom 126 x 129 of the window, under the menu bar (glyphdeck_form.h), in proportion
        to the window as drawn, at 0,0 (labwc_desktop.py's window rule)."""
        width, height = self.size
        scale = width / 126
        column, row = (number - 1) % 4, (number - 1) // 4
        self.keys.click(round((15 + 32 * column) * scale),
                        round(height - (129 - 15 - 32 * row) * scale))


class GlyphdeckPressTests(GlyphdeckTest):
    def test_press_types_exact_text_in_order(self):
        self.start_keypad()
        expected = ""
        for key in (16, 1, 14, 15):
            with self.subTest(key=key):
                self.press(key)
                expected += GLYPHDECK_TEXTS[key - 1]
                self.assertEqual(self.target.wait_text(expected), expected)

    def test_a_click_on_a_key_types_into_the_field_that_had_the_focus(self):
        keypad = self.start_keypad()
        expected = ""
        for key in (14, 1, 16, 11):
            with self.subTest(key=key):
                self.click_key(key)
                expected += GLYPHDECK_TEXTS[key - 1]
                self.assertEqual(self.target.wait_text(expected), expected)
                wait_until(self.target.focused, what="the field to have the focus back")
        self.assertEqual(keypad.count_lines("alt\\+tab"), 0, keypad.lines()[-20:])


class GlyphdeckBindingTests(GlyphdeckTest):
    """glyphdeck's keybinds from --print-bindings labwc: Ctrl+digit for the odd keys,
    Ctrl+Shift+digit for the even ones."""

    keyboard = "".join(line for line in program_output(GLYPHDECK, "--print-bindings", "labwc")
                       .splitlines() if line.lstrip().startswith("<keybind "))

    def test_printed_keybinds_type_exact_text(self):
        self.start_keypad()
        expected = ""
        for chord, key in [(["Control_L", "1"], 1), (["Control_L", "Shift_L", "7"], 14),
                           (["Control_L", "Shift_L", "8"], 16), (["Control_L", "8"], 15)]:
            with self.subTest(chord=chord):
                self.keys.combination(*chord)
                expected += GLYPHDECK_TEXTS[key - 1]
                self.assertEqual(self.target.wait_text(expected), expected)


if __name__ == "__main__":
    unittest.main()

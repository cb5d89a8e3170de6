"""Both keypads on headless sway, typing into a native GTK text field: through --press N sent
to the running instance, through sway's bindsym lines from --print-bindings sway pressed on the
user's keyboard, in bursts, and a second launch that only shows the running keypad."""

import json
import os
import subprocess
import tempfile
import unittest

from wayland_desktop import (STEP_TIMEOUT, WaylandDesktop, bin_path, check_hotkeys,
                             wait_until)

HARFPAD = bin_path("harfpad")
GLYPHDECK = bin_path("glyphdeck")
QUIET = 1.5  # seconds in which something that must not happen is given to happen

# glyphdeck's start-up file: key 16 lies beyond U+FFFF.
KEY_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "Â", "€", "𝄞"]
START_FILE = "\n".join(["Start set"] + KEY_TEXTS) + "\n"


class KeypadTest(unittest.TestCase):
    program = HARFPAD
    app_id = "harfpad"
    options = []
    keypad_env = {}

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="gd-wayland-keypad-")
        self.addCleanup(self.folder.cleanup)
        self.desk = WaylandDesktop()
        self.desk.__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.keys = self.desk.start_user_keyboard()
        self.target = self.desk.start_target()

    def sway_lines(self):
        return self.run_program("--print-bindings", "sway").stdout.decode().splitlines()

    def start_keypad(self):
        # As the user's sway configuration would have it: the keypad never takes the focus
        # when it appears.
        no_focus = self.sway_lines()[0]
        self.assertEqual(no_focus, f'no_focus [app_id="{self.app_id}"]')
        self.desk.swaymsg(no_focus)
        env = {"QT_QPA_PLATFORM": "wayland", "HOME": self.folder.name,
               "XDG_CONFIG_HOME": self.folder.name, **self.keypad_env}
        keypad = self.desk.spawn_lines(os.path.basename(self.program),
                                       [self.program, "--verbose", *self.options],
                                       extra_env=env)
        wait_until(lambda: self.window_of(self.app_id), what=f"{self.app_id}'s window")
        self.assertEqual(self.focused_window(), self.target.title)
        wait_until(self.target.focused, what="the target to keep the keyboard focus")
        return keypad

    def focused_window(self):
        def focused(node):
            if node.get("focused"):
                return node.get("name")
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = focused(child)
                if found:
                    return found
            return None

        return focused(json.loads(self.desk.swaymsg("-t", "get_tree", "-r").stdout))

    def activate_focused_key(self):
        """The user turns to the keypad and presses its focused key (the first one) with Space:
        sway gives the keypad the focus, as a click on it does."""
        self.desk.swaymsg(f'[app_id="{self.app_id}"] focus')
        wait_until(lambda: self.focused_window() != self.target.title, what="the keypad's focus")
        self.keys.tap("space")

    def window_of(self, app_id):
        tree = self.desk.swaymsg("-t", "get_tree", "-r").stdout.decode()
        return f'"app_id": "{app_id}"' in tree

    def run_program(self, *args, timeout=STEP_TIMEOUT):
        return subprocess.run([self.program, *args], env=self.desk.env, capture_output=True,
                              timeout=timeout)

    def press(self, key):
        result = self.run_program("--press", str(key))
        self.assertEqual(result.returncode, 0, result.stderr)

    def press_burst(self):
        """Twelve presses of four keys forwarded as fast as the command line goes; the text
        they must give."""
        keys = [1, 12, 11, 2] * 3
        texts = {1: "ç", 2: "Ç", 11: "ş", 12: "Ş"}
        for key in keys:
            self.press(key)
        return "".join(texts[k] for k in keys)


class PressTests(KeypadTest):
    def test_press_types_exact_text_in_order(self):
        self.start_keypad()
        expected = ""
        for key, text in [(1, "ç"), (12, "Ş"), (2, "Ç")]:
            with self.subTest(key=key):
                self.press(key)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)
        self.assertTrue(self.target.focused())

    def test_burst_of_presses_arrives_in_order(self):
        self.start_keypad()
        expected = self.press_burst()
        self.assertEqual(self.target.wait_text(expected), expected)

    def test_second_launch_shows_the_running_keypad_and_exits(self):
        keypad = self.start_keypad()
        result = self.run_program()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(keypad.running())
        tree = self.desk.swaymsg("-t", "get_tree", "-r").stdout.decode()
        self.assertEqual(tree.count(f'"app_id": "{self.app_id}"'), 1)

    def test_check_hotkeys_says_how_a_click_returns(self):
        # sway's IPC first, then the toplevel list sway offers too; with neither (the control)
        # only an Alt+Tab is left. Without its socket sway is a wlroots compositor like any.
        start = "A key clicked in the keypad returns to the window you were typing in "
        cases = [({}, start + "through sway's IPC"),
                 ({"SWAYSOCK": ""}, start + "through the compositor's list of toplevel windows "
                                            "(zwlr_foreign_toplevel_manager_v1)"),
                 ({"SWAYSOCK": "", "GLYPHDECK_FOREIGN_TOPLEVELS": "0"},
                  start + "only by a synthesized Alt+Tab, with neither sway's IPC nor a list of "
                          "toplevel windows from the compositor")]
        for env, line in cases:
            with self.subTest(env=env):
                result = check_hotkeys(self.desk, self.program, env)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout.decode().splitlines()[-1], line)

    def test_bad_key_number_is_refused_plainly(self):
        self.start_keypad()
        result = self.run_program("--press", "13")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"--press needs a key number from 1 to 12, not \"13\"", result.stderr)


class BindingTests(KeypadTest):
    def bind(self):
        lines = self.sway_lines()
        self.assertEqual(len(lines), 13)
        for line in lines[1:]:
            self.desk.swaymsg(line)

    def test_sway_bindings_type_exact_text(self):
        self.start_keypad()
        self.bind()
        expected = ""
        for chord, text in [(["Super_L", "c"], "ç"), (["Super_L", "Shift_L", "s"], "Ş")]:
            with self.subTest(chord=chord):
                self.keys.combination(*chord)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)

    def test_text_arrives_while_super_is_still_held(self):
        # The paste happens before the user lets go of Super: on sway our keyboard's Ctrl+V
        # carries its own modifiers, so it is not Super+Ctrl+V.
        self.start_keypad()
        self.bind()
        self.keys.down("Super_L")
        try:
            self.keys.tap("c")
            self.keys.tap("c")
            self.assertEqual(self.target.wait_text("çç"), "çç")
        finally:
            self.keys.up("Super_L")


    def test_text_stays_exact_when_sway_gives_every_keyboard_another_layout(self):
        # A change of sway's input settings (or a reload) gives every keyboard, ours too, the
        # configured keymap: ours must send its own again before its next Ctrl+V, or the key it
        # presses for V is Dvorak's K.
        self.start_keypad()
        self.bind()
        self.keys.combination("Super_L", "c")
        self.assertEqual(self.target.wait_text("ç"), "ç")
        self.desk.swaymsg("input", "type:keyboard", "xkb_layout", "us")
        self.desk.swaymsg("input", "type:keyboard", "xkb_variant", "dvorak")
        for expected in ["çç", "ççç"]:
            self.keys.combination("Super_L", "c")
            self.assertEqual(self.target.wait_text(expected), expected)


class NonLatinFirstLayoutTests(KeypadTest):
    """A session whose keyboard settings come from the environment with Russian first, as sway
    takes them when its configuration names none: the keymap of our keyboard is built from the
    layout that types V, or its Ctrl+V would have no key."""

    keypad_env = {"XKB_DEFAULT_LAYOUT": "ru,us"}

    def test_press_pastes_exact_text(self):
        self.start_keypad()
        expected = ""
        for key, text in [(1, "ç"), (12, "Ş")]:
            with self.subTest(key=key):
                self.press(key)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)


class ClickTests(KeypadTest):
    """A key of the keypad used in its window takes the focus from the text field on sway; the
    keypad gives it back through sway's IPC and pastes there, as it returns to the previous
    window on X11."""

    def test_a_key_used_in_the_keypad_types_into_the_field_that_had_the_focus(self):
        self.start_keypad()
        for expected in ["ç", "çç"]:
            self.activate_focused_key()
            self.assertEqual(self.target.wait_text(expected), expected)
            wait_until(lambda: self.focused_window() == self.target.title,
                       what="the field to have the focus back")


class TypeDirectlyTests(KeypadTest):
    """--type-directly: the keys' texts arrive as keystrokes of a keymap made for them, and the
    user's clipboard keeps what the user copied."""

    options = ["--type-directly"]
    USERS_COPY = "the user's own copy, ü and 𝄞"

    def setUp(self):
        super().setUp()
        # wl-copy serves the user's copy for the whole test, as a copying program would.
        self.copier = self.desk.spawn_lines("wl-copy", ["wl-copy", "--foreground",
                                                        self.USERS_COPY])
        wait_until(lambda: self.clipboard() == self.USERS_COPY, what="the user's copy")

    def clipboard(self):
        result = subprocess.run(["wl-paste", "--no-newline"], env=self.desk.env,
                                capture_output=True, timeout=STEP_TIMEOUT)
        return result.stdout.decode() if result.returncode == 0 else None

    def test_burst_arrives_in_order_and_the_clipboard_is_untouched(self):
        keypad = self.start_keypad()
        expected = self.press_burst()
        self.assertEqual(self.target.wait_text(expected), expected)
        self.assertEqual(self.clipboard(), self.USERS_COPY)
        self.assertTrue(self.copier.running(), "the user's copy was taken over")
        self.assertFalse([line for line in keypad.lines() if "copied" in line])

    def test_letters_of_the_layout_still_type_as_the_layout_after_typing(self):
        # The layout's keymap comes back: a plain key of the user's keyboard is itself again,
        # and a binding after typing still finds its keys.
        self.start_keypad()
        for line in self.sway_lines()[1:]:
            self.desk.swaymsg(line)
        self.keys.combination("Super_L", "c")
        self.assertEqual(self.target.wait_text("ç"), "ç")
        self.keys.tap("a")
        self.keys.combination("Super_L", "Shift_L", "s")
        self.assertEqual(self.target.wait_text("çaŞ"), "çaŞ")
        self.assertEqual(self.clipboard(), self.USERS_COPY)


class NegativeControlTests(KeypadTest):
    def test_without_a_running_keypad_press_delivers_nothing(self):
        result = self.run_program("--press", "1")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"harfpad is not running", result.stderr)
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "")

    def test_the_clipboard_path_takes_the_users_copy(self):
        # What --type-directly avoids: a paste replaces whatever the user had copied.
        self.desk.spawn_lines("wl-copy", ["wl-copy", "--foreground", "the user's copy"])
        self.start_keypad()
        self.press(1)
        self.assertEqual(self.target.wait_text("ç"), "ç")
        pasted = subprocess.run(["wl-paste", "--no-newline"], env=self.desk.env,
                                capture_output=True, timeout=STEP_TIMEOUT)
        self.assertNotEqual(pasted.stdout.decode(), "the user's copy")

    def test_without_sways_ipc_a_key_used_in_the_keypad_types_nothing_into_the_field(self):
        # The control for the click: a keypad that cannot reach sway's IPC (nor the
        # foreign-toplevel list sway offers too) keeps the focus it was given, and the field
        # gets nothing.
        self.keypad_env = {"SWAYSOCK": "", "GLYPHDECK_FOREIGN_TOPLEVELS": "0"}
        self.start_keypad()
        self.activate_focused_key()
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "")

    def test_without_the_bindings_the_chord_delivers_nothing(self):
        # Unbound, Super+C reaches the field as a plain key: a "c", never a "ç".
        self.start_keypad()
        self.keys.combination("Super_L", "c")
        self.assertEqual(self.target.wait_text("c"), "c")
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "c")


class GlyphdeckTests(KeypadTest):
    program = GLYPHDECK
    app_id = "glyphdeck"

    def start_keypad(self):
        # glyphdeck shows what its default.txt holds in a box before the keypad: answered the
        # way a person would, then the target gets the focus back.
        with open(os.path.join(self.folder.name, "default.txt"), "w", encoding="utf-8") as f:
            f.write(START_FILE)
        cwd = os.getcwd()
        os.chdir(self.folder.name)
        try:
            keypad = super().start_keypad()
        finally:
            os.chdir(cwd)
        box = '[app_id="glyphdeck" title="^default\\.txt$"]'
        wait_until(lambda: self.desk.swaymsg(box, "focus", check=False).returncode == 0,
                   what="the default.txt box")
        self.keys.tap("Return")
        wait_until(lambda: self.desk.swaymsg(box, "focus", check=False).returncode != 0,
                   what="the default.txt box to close")
        self.desk.swaymsg(f'[title="^{self.target.title}$"] focus')
        wait_until(self.target.focused, what="the target to have the keyboard focus back")
        return keypad

    def test_four_byte_text_and_bursts_through_press(self):
        self.start_keypad()
        expected = ""
        for key in [16, 1, 15, 16]:
            self.press(key)
            expected += KEY_TEXTS[key - 1]
        self.assertEqual(self.target.wait_text(expected), expected)


class GlyphdeckTypeDirectlyTests(GlyphdeckTests):
    options = ["--type-directly"]

if __name__ == "__main__":
    unittest.main()

"""Both keypads on headless KWin (Plasma 5.27 and 6.3), typing into native GTK and Qt text fields:
Ctrl+V through KWin's fake input, the text through data-control, the hotkeys as kglobalaccel
shortcuts pressed on the user's keyboard, --press N, a key clicked in the keypad's own window
(the focus given back through KWin's window list), a modifier the user still holds, and what happens
where KWin does not let the keypad type, see its windows, or say which modifiers are held."""

import os
import re
import subprocess
import tempfile
import unittest

from kwin_desktop import KWinDesktop
from wayland_desktop import STEP_TIMEOUT, wait_until

QUIET = 1.5  # seconds in which something that must not happen is given to happen
# How long a person holds a modifier past the hotkey in these tests: within the keypads' bound
# of one second on waiting for it, after which they paste regardless.
HOLD = 0.5

HARFPAD_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ü", "Ü", "ş", "Ş"]
# glyphdeck's start-up file: key 16 lies beyond U+FFFF.
GLYPHDECK_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "Â", "€", "𝄞"]
START_FILE = "\n".join(["Start set"] + GLYPHDECK_TEXTS) + "\n"
# A request to xdg-activation in a WAYLAND_DEBUG trace (interface@id up to libwayland 1.22,
# interface#id from 1.23), and any line of that trace.
ACTIVATION_REQUEST = re.compile(
    r"-> xdg_activation_v1[@#]\d+\.(get_activation_token|activate)\(")
WAYLAND_DEBUG_LINE = re.compile(r"^\[ *\d+\.\d+\] ")


def own_lines(process):
    """What the program printed itself, without its WAYLAND_DEBUG trace."""
    return [line for line in process.lines() if not WAYLAND_DEBUG_LINE.match(line)]


class KWinKeypadTest(unittest.TestCase):
    program = "harfpad"
    listed = ("glyphdeck", "harfpad", "user_keyboard")
    window_management = listed
    key_states = listed
    keypad_env = {}
    layouts = None

    def setUp(self):
        self.desk = KWinDesktop(listed=self.listed, window_management=self.window_management,
                                key_states=self.key_states, layouts=self.layouts)
        self.desk.__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.keys = self.desk.start_user_keyboard()

    def start_keypad(self, program=None, target=True, start_file=START_FILE):
        """The keypad, then the field, which KWin gives the focus as the newest window."""
        program = program or self.program
        config = tempfile.mkdtemp(dir=self.desk.tmp)
        os.chmod(config, 0o777)
        if program == "glyphdeck":
            os.mkdir(os.path.join(config, "glyphdeck"))
            with open(os.path.join(config, "glyphdeck", "default.txt"), "w") as f:
                f.write(start_file)
        keypad = self.desk.spawn_lines(
            program, [program, "--verbose"],
            extra_env={"QT_QPA_PLATFORM": "wayland", "XDG_CONFIG_HOME": config,
                       **self.keypad_env})
        keypad.wait_for_line("tray icon")  # after every hotkey's registration
        if program == "glyphdeck":
            self.close_start_box()
        if target:
            self.target = self.desk.start_target()
        return keypad

    def close_start_box(self):
        # glyphdeck shows its default.txt in a box first: answered the way a person would.
        def box(window):
            return window[1].endswith("/default.txt")

        wait_until(lambda: any(box(w) and w[2] == "true" for w in self.desk.windows()),
                   what="the default.txt box")
        self.keys.tap("Return")
        wait_until(lambda: not any(box(w) for w in self.desk.windows()),
                   what="the default.txt box to close")

    def wait_written_for(self, layout):
        """Until glyphdeck holds its digit-row shortcuts as KWin reads them on that layout."""
        def written():
            return all(self.desk.shortcut_keys("glyphdeck", action) == [read]
                       for action, read in KEYS_READ[layout].items())

        wait_until(written, what=f"glyphdeck's shortcuts written for {layout}")

    def check_us_shortcut_not_pressed_on_french(self, to_french):
        """Holds Ctrl+Shift+8 twice, as US and as French write it; after to_french() the same
        keys press the French one only."""
        chord, action, _ = DIGIT_CHORDS[0]
        self.desk.hold_shortcut("gdcontrol", "as on US", KEYS_READ["us"][action])
        self.desk.hold_shortcut("gdcontrol", "as on French", KEYS_READ["fr"][action])
        presses = self.desk.watch_shortcut_presses("gdcontrol")

        def pressed(name):
            return sum(f"Pressed ('gdcontrol', '{name}'" in line for line in presses.out_lines())

        self.keys.combination(*chord)
        wait_until(lambda: pressed("as on US") == 1, what="the US shortcut pressed on US")
        to_french()
        self.keys.combination(*chord)
        wait_until(lambda: pressed("as on French") == 1, what="the French one pressed on French")
        self.assertEqual(pressed("as on US"), 1)

    def check_us_v_key_pastes_nothing_on_dvorak(self, to_dvorak):
        """Ctrl with the key of V on US pastes the user's copy; after to_dvorak() the same keys
        paste nothing, and Ctrl with Dvorak's key of V does."""
        self.desk.spawn_lines("wl-copy", ["wl-copy", "--foreground", "ş"])
        wait_until(lambda: self.clipboard() == "ş", what="the copy")
        target = self.desk.start_target()
        self.keys.combination("Control_L", "v")
        self.assertEqual(target.wait_text("ş"), "ş")
        to_dvorak()
        self.keys.combination("Control_L", "v")
        self.assertEqual(target.wait_text("şş", timeout=QUIET), "ş")
        self.keys.combination("Control_L", "period")  # the key of V on Dvorak
        self.assertEqual(target.wait_text("şş"), "şş")

    def clipboard(self):
        result = subprocess.run(["wl-paste", "--no-newline"], env=self.desk.env,
                                capture_output=True, timeout=STEP_TIMEOUT)
        return result.stdout.decode() if result.returncode == 0 else None

    def press(self, number, program=None):
        result = self.desk.run([program or self.program, "--press", str(number)])
        self.assertEqual(result.returncode, 0, result.stderr)

    def active_window(self):
        """(resource class, caption) of the window KWin has active, None when none is."""
        return next((w[:2] for w in self.desk.windows() if w[2] == "true"), None)

    def use_focused_key(self, program=None):
        """The user turns to the keypad and presses its focused key (the first one) with Space:
        KWin gives the keypad's window the focus, as a click on it does."""
        program = program or self.program
        caption = next(w[1] for w in self.desk.windows() if w[0] == program)
        self.desk.activate(caption)
        wait_until(lambda: self.active_window() == (program, caption), what="the keypad's focus")
        self.keys.tap("space")

    def click_key(self, number, program=None):
        """The user clicks key N of the keypad with the pointer; KWin gives the keypad's window
        the focus, as for any window clicked. Where the key lies comes from the keypad's form
        (harfpad_form.h: two columns of 50 x 40 in 106 x 241; glyphdeck_form.h: a 4 x 4 grid
        at a pitch of 32 filling the bottom 126 x 129, under the menu bar), in proportion to
        the window as drawn."""
        program = program or self.program
        self.desk.uncover(program)
        x, y, width, height = self.desk.surface_area(program)
        index = number - 1
        if program == "harfpad":
            column, row = index % 2, index // 2
            point = ((25 + 56 * column) * width / 106, (20 + 40 * row) * height / 241)
        else:
            scale = width / 126
            column, row = index % 4, index // 4
            point = ((15 + 32 * column) * scale, height - (129 - 15 - 32 * row) * scale)
        self.keys.click(round(x + point[0]), round(y + point[1]))


class PressTests(KWinKeypadTest):
    def test_press_types_exact_text_and_bursts_in_order(self):
        keypad = self.start_keypad()
        self.assertEqual(keypad.count_lines("wayland: "), 0, keypad.lines())
        expected = ""
        for key in (1, 12, 2):  # ç Ş Ç
            with self.subTest(key=key):
                self.press(key)
                expected += HARFPAD_TEXTS[key - 1]
                self.assertEqual(self.target.wait_text(expected), expected)
        keys = [1, 12, 11, 2, 6, 5] * 2
        for key in keys:
            self.press(key)
        expected += "".join(HARFPAD_TEXTS[k - 1] for k in keys)
        self.assertEqual(self.target.wait_text(expected), expected)
        self.assertTrue(self.target.focused())

    def test_glyphdeck_types_a_four_byte_character(self):
        self.start_keypad("glyphdeck")
        expected = ""
        for key in (16, 1, 10, 16):
            self.press(key, "glyphdeck")
            expected += GLYPHDECK_TEXTS[key - 1]
        self.assertEqual(self.target.wait_text(expected), expected)

    def test_paste_waits_until_the_user_lets_go_of_shift_or_alt(self):
        keypad = self.start_keypad()
        # KWin 6 names the modifiers held in its key states, KWin 5 through the shortcut probe:
        # the keypad says which it asks.
        self.assertEqual(keypad.count_lines("modifier check: "), 1, own_lines(keypad))
        expected = ""
        for modifier in ("Shift_L", "Alt_L"):
            with self.subTest(modifier=modifier):
                self.keys.down(modifier)
                try:
                    self.press(1)
                    # Sent now, Ctrl+V would be Ctrl+Shift+V (or Ctrl+Alt+V), which the field
                    # takes for nothing.
                    self.assertEqual(self.target.wait_text(expected + "ç", timeout=HOLD),
                                     expected)
                finally:
                    self.keys.up(modifier)
                expected += "ç"
                self.assertEqual(self.target.wait_text(expected), expected, keypad.lines())
        # Each paste went out on KWin's word that the modifier was let go, not at the bound.
        for answer in ("modifiers held", "modifiers released"):
            self.assertEqual(keypad.count_lines(answer), 2, own_lines(keypad))
        self.assertEqual(keypad.count_lines("modifier check unanswered"), 0, own_lines(keypad))


class ShortcutTests(KWinKeypadTest):
    def test_check_hotkeys_says_each_is_held_through_kglobalaccel(self):
        self.start_keypad()
        result = self.desk.run(["harfpad", "--check-hotkeys"])
        lines = result.stdout.decode().splitlines()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(len(lines), 12)
        self.assertEqual(lines[0], "Super + C: ok, KWin global shortcut")
        self.assertEqual(lines[11], "Super + Shift + S: ok, KWin global shortcut")

    def test_shortcuts_type_exact_text_while_super_is_held(self):
        self.start_keypad()
        expected = ""
        for chord, text in [(["Super_L", "c"], "ç"), (["Super_L", "Shift_L", "s"], "Ş"),
                            (["Super_L", "Shift_L", "i"], "İ")]:
            with self.subTest(chord=chord):
                self.keys.combination(*chord)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)
        # A person holds Super over several letters and lets go later: each paste waits.
        self.keys.down("Super_L")
        try:
            for letter in "cgs":
                self.keys.tap(letter)
            self.assertEqual(self.target.wait_text(expected + "çğş", timeout=HOLD), expected)
        finally:
            self.keys.up("Super_L")
        expected += "çğş"
        self.assertEqual(self.target.wait_text(expected), expected)

    def test_hotkeys_are_given_back_when_the_keypad_ends(self):
        # KWin keeps a program's shortcuts after it has gone and eats their keys: a keypad
        # told to end gives them back.
        keypad = self.start_keypad()
        self.assertFalse(self.free_for_others(0x10000000 | 0x43))  # Meta+C
        keypad.stop()
        self.assertTrue(any("hotkeys released" in line for line in keypad.lines()),
                        keypad.lines()[-5:])
        self.assertTrue(self.free_for_others(0x10000000 | 0x43))
        self.assertTrue(self.free_for_others(0x10000000 | 0x02000000 | 0x53))  # Meta+Shift+S

    def free_for_others(self, key):
        result = subprocess.run(
            ["dbus-send", f"--bus={self.desk.env['DBUS_SESSION_BUS_ADDRESS']}", "--print-reply",
             "--dest=org.kde.kglobalaccel", "/kglobalaccel",
             "org.kde.KGlobalAccel.isGlobalShortcutAvailable", f"int32:{key}", "string:other"],
            capture_output=True, timeout=STEP_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.split()[-1] == b"true"

    def test_burst_of_shortcuts_arrives_in_order(self):
        # As a person types a run of them: Super held throughout, Shift for the capital. Each
        # paste waits for Super to go up, then all go out in the order they were pressed.
        # (Separate chords back to back within milliseconds would race our paste against the
        # next chord's Super on KWin's one keyboard state, faster than anyone types.)
        keypad = self.start_keypad()
        self.keys.down("Super_L")
        try:
            for _ in range(4):
                self.keys.tap("c")
                self.keys.combination("Shift_L", "s")
                self.keys.tap("u")
        finally:
            self.keys.up("Super_L")
        expected = "çŞü" * 4
        self.assertEqual(self.target.wait_text(expected), expected, keypad.lines()[-30:])

    def test_both_keypads_at_once(self):
        # The modifier check is one kglobalaccel component that both keypads share.
        harfpad = self.start_keypad("harfpad", target=False)
        glyphdeck = self.start_keypad("glyphdeck")
        expected = ""
        for chord, text in [(["Super_L", "c"], "ç"), (["Control_L", "Shift_L", "8"], "𝄞"),
                            (["Super_L", "Shift_L", "s"], "Ş"), (["Control_L", "1"], "ç")]:
            with self.subTest(chord=chord):
                self.keys.combination(*chord)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)
        self.keys.down("Shift_L")
        try:
            self.press(10, "glyphdeck")
            self.assertEqual(self.target.wait_text(expected + "Ş", timeout=HOLD), expected)
        finally:
            self.keys.up("Shift_L")
        expected += "Ş"
        self.assertEqual(self.target.wait_text(expected), expected)
        for keypad in (harfpad, glyphdeck):
            self.assertEqual(keypad.count_lines("wayland: "), 0, keypad.lines())

    def test_glyphdeck_ctrl_shift_digit_types_a_four_byte_character(self):
        # Ctrl+Shift+8 is the shortcut Ctrl+* in KWin's eyes on a US keyboard.
        self.start_keypad("glyphdeck")
        expected = ""
        for chord, text in [(["Control_L", "Shift_L", "8"], "𝄞"), (["Control_L", "1"], "ç"),
                            (["Control_L", "Shift_L", "5"], "Ş")]:
            with self.subTest(chord=chord):
                self.keys.combination(*chord)
                expected += text
                self.assertEqual(self.target.wait_text(expected), expected)


# glyphdeck's shortcuts on the digit row: the keys pressed, the action, the text of its key.
DIGIT_CHORDS = [(("Control_L", "Shift_L", "8"), "Ctrl + Shift + 8", "𝄞"),
                (("Control_L", "1"), "Ctrl + 1", "ç"),
                (("Control_L", "Shift_L", "1"), "Ctrl + Shift + 1", "Ç")]
# What KWin reads of those keys (Qt key codes) on US and on French, where the digit row types
# & é " ... unshifted and the digits with Shift.
CTRL = 0x04000000
KEYS_READ = {
    "us": {"Ctrl + Shift + 8": CTRL | ord("*"), "Ctrl + 1": CTRL | ord("1"),
           "Ctrl + Shift + 1": CTRL | ord("!")},
    "fr": {"Ctrl + Shift + 8": CTRL | ord("8"), "Ctrl + 1": CTRL | ord("&"),
           "Ctrl + Shift + 1": CTRL | ord("1")},
}


class LayoutSwitchTests(KWinKeypadTest):
    """Two layouts in one keymap, switched through KWin's keyboard interface as Plasma's layout
    indicator does: no new keymap comes, only another xkb group. kglobalaccel matches what the
    keys type in the current layout, so the keypad writes its shortcuts again at each switch;
    the same keys then type the same text."""

    layouts = ("us", "fr")

    def test_glyphdeck_shortcuts_type_exact_text_after_each_switch(self):
        keypad = self.start_keypad("glyphdeck")
        expected = ""
        for index, layout in [(0, "us"), (1, "fr"), (0, "us")]:
            self.desk.set_layout(index)
            self.wait_written_for(layout)
            for chord, _, text in DIGIT_CHORDS:
                with self.subTest(layout=layout, chord=chord):
                    self.keys.combination(*chord)
                    expected += text
                    self.assertEqual(self.target.wait_text(expected), expected,
                                     keypad.lines()[-20:])
        self.assertEqual(keypad.count_lines("hotkey .*refused"), 0, keypad.lines())

    def test_check_hotkeys_asks_in_the_current_layout(self):
        self.start_keypad("glyphdeck")
        self.desk.set_layout(1)
        self.wait_written_for("fr")
        result = self.desk.run(["glyphdeck", "--check-hotkeys"])
        lines = result.stdout.decode().splitlines()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(len(lines), 16)
        self.assertEqual(lines[0], "Ctrl + 1: ok, KWin global shortcut")


class LayoutSwitchNegativeControlTests(KWinKeypadTest):
    """A shortcut left as US writes it is not pressed by the same keys once French is current:
    without writing its shortcuts again, the keypad would type nothing, or another key's text."""

    layouts = ("us", "fr")

    def test_a_shortcut_written_for_us_is_not_pressed_on_french(self):
        self.check_us_shortcut_not_pressed_on_french(lambda: self.desk.set_layout(1))


class LayoutSwitchPasteTests(KWinKeypadTest):
    """The keypad's Ctrl+V goes out on KWin's fake input as a key, which KWin reads in the
    current layout: on Dvorak the key of V on US types K. After a switch inside the keymap the
    paste goes out on the key that types V in the layout now current."""

    layouts = ("us", "us(dvorak)")

    def test_press_and_shortcut_paste_exact_text_on_each_layout(self):
        keypad = self.start_keypad()
        expected = ""
        # The test's keyboard names keys as US does: on Dvorak the key named i types c.
        for index, key_of_c in [(1, "i"), (0, "c")]:
            self.desk.set_layout(index)
            for use in ("press", "shortcut"):
                with self.subTest(layout=index, use=use):
                    if use == "press":
                        self.press(1)
                    else:
                        self.keys.combination("Super_L", key_of_c)
                    expected += "ç"
                    self.assertEqual(self.target.wait_text(expected), expected,
                                     keypad.lines()[-10:])


class LayoutSwitchPasteNegativeControlTests(KWinKeypadTest):
    """Ctrl with the key of V on US pastes nothing once Dvorak is current: a paste sent on the
    first layout's key would be lost."""

    layouts = ("us", "us(dvorak)")

    def test_the_key_of_v_on_us_pastes_nothing_on_dvorak(self):
        self.check_us_v_key_pastes_nothing_on_dvorak(lambda: self.desk.set_layout(1))


class ClickTests(KWinKeypadTest):
    """A key of the keypad used in its window takes the focus from the text field on KWin; the
    keypad gives it back through KWin's window list (org_kde_plasma_window_management), waits
    until KWin says that window is active again, and pastes there, as on X11 and sway. Here
    the keypad is given the focus first, then its key is used.

    The keypad's Wayland requests are traced: Qt's Wayland plugin would ask KWin, through
    xdg-activation, to activate the keypad again each time it gains the focus, and KWin grants
    that to a program listed for its window list. Arriving after the focus was given back, it
    took it away again, with the paste; the keypad must ask for no activation at all."""

    pointer = False  # the focused key used with Space
    keys_used = {"harfpad": [1, 1, 1, 1, 1], "glyphdeck": [1, 1]}
    glyphdeck_texts = ["𝄞", "ç"]  # the start-up file's keys
    keypad_env = {"WAYLAND_DEBUG": "1"}

    def assert_back_in(self, target, expected, keypad):
        self.assertEqual(target.wait_text(expected), expected, own_lines(keypad)[-20:])
        wait_until(target.focused, what=f"{target.title} to have the focus back")
        self.assertEqual(self.active_window()[1], target.title)

    def assert_no_activation_asked(self, keypad):
        asked = [line for line in keypad.lines() if ACTIVATION_REQUEST.search(line)]
        self.assertEqual(asked, [])

    def use(self, index, program="harfpad"):
        key = self.keys_used[program][index]
        if self.pointer:
            self.click_key(key, program)
        else:
            self.use_focused_key(program)
        return key

    def test_a_key_used_types_into_the_gtk_or_qt_field_that_had_the_focus(self):
        keypad = self.start_keypad()
        gtk = self.target
        expected = {gtk.title: ""}
        for index in (0, 1):
            expected[gtk.title] += HARFPAD_TEXTS[self.use(index) - 1]
            self.assert_back_in(gtk, expected[gtk.title], keypad)
        # A second field, newer: the focus goes back to the one last used, not the first.
        qt = self.desk.start_target("Qt Target", toolkit="qt")
        expected[qt.title] = ""
        for index in (2, 3):
            expected[qt.title] += HARFPAD_TEXTS[self.use(index) - 1]
            self.assert_back_in(qt, expected[qt.title], keypad)
        self.desk.activate(gtk.title)
        wait_until(gtk.focused, what="the GTK field's focus")
        expected[gtk.title] += HARFPAD_TEXTS[self.use(4) - 1]
        self.assert_back_in(gtk, expected[gtk.title], keypad)
        self.assertEqual(qt.text(), expected[qt.title])
        # Given back through the window list, not the Alt+Tab kept for where there is none.
        self.assertEqual(keypad.count_lines("activate previous"), 5)
        self.assertEqual(keypad.count_lines("alt\\+tab"), 0)
        self.assertEqual([line for line in own_lines(keypad) if "wayland: " in line], [])
        self.assert_no_activation_asked(keypad)

    def test_glyphdeck_types_a_four_byte_character_into_the_field(self):
        texts = self.glyphdeck_texts
        keypad = self.start_keypad("glyphdeck", start_file="\n".join(["Start set"] + texts) + "\n")
        expected = ""
        for index in range(len(self.keys_used["glyphdeck"])):
            expected += texts[self.use(index, "glyphdeck") - 1]
            self.assert_back_in(self.target, expected, keypad)
        self.assertEqual(keypad.count_lines("activate previous"), 2)
        self.assertEqual(keypad.count_lines("alt\\+tab"), 0)
        self.assert_no_activation_asked(keypad)


class PointerClickTests(ClickTests):
    """The same with a person's click on the key with the pointer, which gives the keypad the
    focus and uses the key at once: the focus is given back within milliseconds of KWin giving
    it to the keypad, where Qt's own request for activation would have come just after."""

    pointer = True
    keys_used = {"harfpad": [1, 12, 1, 12, 2], "glyphdeck": [16, 1]}
    glyphdeck_texts = GLYPHDECK_TEXTS


class ClickNegativeControlTests(KWinKeypadTest):
    window_management = ("glyphdeck", "user_keyboard")  # harfpad may type, not see windows

    def test_without_the_window_list_a_key_used_types_nothing_into_the_field(self):
        # KWin's own Alt+Tab, the delivery's fallback where no window list is offered, would
        # also switch back: it is taken away so that only the window list is left to do it.
        self.desk.set_kwin_shortcut("Walk Through Windows", [])
        keypad = self.start_keypad()
        keypad.wait_for_line("KWin does not tell this program of its windows")
        self.use_focused_key()
        keypad.wait_for_line("click key 1 ")
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "")
        self.assertEqual(self.active_window()[0], "harfpad")
        self.assertGreater(keypad.count_lines("alt\\+tab"), 0)


class NegativeControlTests(KWinKeypadTest):
    listed = ("glyphdeck", "user_keyboard")  # harfpad has no .desktop entry
    key_states = ("user_keyboard",)

    def test_unlisted_keypad_types_nothing_and_says_why(self):
        keypad = self.start_keypad()
        keypad.wait_for_line("KWin does not let this program type")
        self.press(1)
        self.keys.combination("Super_L", "c")
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "")

    def test_without_the_modifier_check_a_held_shift_swallows_the_paste(self):
        # Another program holding one of the probe's combinations (Shift+Launch7) leaves
        # glyphdeck without it, and glyphdeck is not listed for KWin's key states: its paste
        # then meets the user's Shift as Ctrl+Shift+V, and nothing arrives.
        bus = f"--bus={self.desk.env['DBUS_SESSION_BUS_ADDRESS']}"
        action = "array:string:other,probe,Other,Probe"
        for call in (["org.kde.KGlobalAccel.doRegister", action],
                     ["org.kde.KGlobalAccel.setShortcut", action,
                      f"array:int32:{0x02000000 | 0x010000a9}", "uint32:6"]):
            self.desk_call(bus, call)
        keypad = self.start_keypad("glyphdeck")
        keypad.wait_for_line("no modifier check")
        self.keys.down("Shift_L")
        try:
            self.press(1, "glyphdeck")
            self.assertEqual(self.target.wait_text("ç", timeout=HOLD), "")
        finally:
            self.keys.up("Shift_L")
        self.assertEqual(self.target.wait_text("ç", timeout=QUIET), "")

    def test_check_hotkeys_names_who_holds_a_combination(self):
        bus = f"--bus={self.desk.env['DBUS_SESSION_BUS_ADDRESS']}"
        action = "array:string:other,launcher,Other Program,Launcher"
        for call in (["org.kde.KGlobalAccel.doRegister", action],
                     ["org.kde.KGlobalAccel.setShortcut", action,
                      f"array:int32:{0x10000000 | 0x43}", "uint32:6"]):  # Meta+C
            self.desk_call(bus, call)
        result = self.desk.run(["harfpad", "--check-hotkeys"])
        lines = result.stdout.decode().splitlines()
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(lines[:2], ["Super + C: taken by Other Program (kglobalaccel)",
                                     "Super + Shift + C: ok, KWin global shortcut"])
        self.assertTrue(all(line.endswith(": ok, KWin global shortcut") for line in lines[1:]), lines)

    def desk_call(self, bus, call):
        result = subprocess.run(["dbus-send", bus, "--print-reply", "--dest=org.kde.kglobalaccel",
                                 "/kglobalaccel", *call], capture_output=True,
                                timeout=STEP_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()

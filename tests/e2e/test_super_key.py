"""harfpad's Super hotkeys under window managers that grab the Super key alone, end to end: each
row presses a combination as a person would, with the pointer over the target or over the bare
desktop, and either the exact text arrives in a real text field ("delivered") or the keypad
reports that the hotkey may not work ("reported": --check-hotkeys fails with the reason and how
to free the Super key, the trace marks the hotkey, a box tells the user once).

    mutter        GNOME's overlay key (XInput 2 grab, replays the next key): delivered
                  through the grab on the active window
    xfwm4         xfsettingsd running a command on Super_L (core grab that keeps the key):
                  reported; with Shift pressed first the Super grab does not apply: delivered
    i3            bindsym --release Super_L (core grab that keeps the key): as xfwm4
    cinnamon      its menu on Super_L (XInput 2 grab), its own shortcuts on Super+C and
                  Super+Shift+C: reported; with Shift pressed first: delivered
    marco, kwin_x11, fluxbox, openbox   no grab of Super alone: delivered; KWin's own
                  shortcuts on harfpad's combinations (KWin 6's grid view on Meta+G) are taken
"""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import STEP_TIMEOUT, Desktop, DesktopError, wait_until  # noqa: E402
from window_managers import (  # noqa: E402
    SUPER, WINDOW_MANAGERS, keyboard_grabbed, kwin_shortcut_keys, wait_grabbing, wm_name)

BIN = os.environ.get("GD_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
HARFPAD = os.path.abspath(os.path.join(BIN, "harfpad"))
HARFPAD_TITLE = "GLYPHDECK"  # the box's caption: the application title
COMBINATIONS = [f"Super + {shift}{letter}" for letter in "CGIOUS" for shift in ("", "Shift + ")]
WIN_KEY_ALONE = "may not work: another program grabs the Super key alone"
XINPUT2 = "may not work: another program grabs it through XInput 2"
TAKEN = "taken by another program"
SHIFT = 0x01  # ShiftMask
QT_MODIFIERS = {"Super": 0x10000000, "Shift": 0x02000000}  # Qt's Meta and Shift flags
HOLD = 0.3

# What a person presses, in order (released in reverse), and what it types.
PRESSES = {
    "Super+C": (("super", "c"), "ç"),
    "Super+Shift+C": (("super", "shift", "c"), "Ç"),
    "Shift first": (("shift", "super", "c"), "Ç"),
}
# Every combination of the table, as a person presses it, and what it types.
TYPED = {"C": "çÇ", "G": "ğĞ", "I": "ıİ", "O": "öÖ", "U": "üÜ", "S": "şŞ"}
TABLE_PRESSES = {f"Super + {shift}{letter}": (("super", *shift_key, letter.lower()), text)
                 for letter, pair in TYPED.items()
                 for (shift, shift_key), text in zip((("", ()), ("Shift + ", ("shift",))), pair)}
D, R = "delivered", "reported"
WIN_KEY_ALONE_EVERYWHERE = {c: WIN_KEY_ALONE for c in COMBINATIONS}
# Cinnamon's own shortcuts: the calendar on Super+C, notifications on Super+Shift+C, desklets on
# Super+S, rotation lock on Super+O, the sound menu on Super+Shift+S; the probe also finds
# Super+Shift+O held, which it replays all the same ("may").
CINNAMON_HELD = {f"Super + {shift}{letter}": XINPUT2 for letter in "COS"
                 for shift in ("", "Shift + ")}
# Per window manager: the outcome of each press (the same with the pointer over the target and
# over the bare desktop), the combinations --check-hotkeys marks (with why; all others "ok") and
# the hint it ends with (None where it marks nothing).
EXPECTED = {
    "mutter": ({"Super+C": D, "Super+Shift+C": D, "Shift first": D}, {}, None),
    "xfwm4": ({"Super+C": R, "Super+Shift+C": R, "Shift first": D}, WIN_KEY_ALONE_EVERYWHERE,
              "To free the Super key under Xfwm4: remove the shortcut on Super_L (or Super_R) "
              "under Application Shortcuts in xfce4-keyboard-settings."),
    "i3": ({"Super+C": R, "Super+Shift+C": R, "Shift first": D}, WIN_KEY_ALONE_EVERYWHERE,
           "To free the Super key under i3: remove the bindsym on Super_L (or Super_R) from the "
           "i3 config and reload it."),
    # With Shift pressed first its menu's grab of Super_L alone does not start, and the press
    # reaches our grab of Super+Shift+C rather than its notifications' shortcut (measured).
    "cinnamon": ({"Super+C": R, "Super+Shift+C": R, "Shift first": D}, CINNAMON_HELD,
                 "To free these combinations under Mutter (Muffin): change Cinnamon's shortcuts "
                 "on them in Keyboard > Shortcuts, or in the settings of the applet that uses "
                 "them (the calendar's is Super+C, notifications' Super+Shift+C, sound's "
                 "Super+Shift+S)."),
    "marco": ({"Super+C": D, "Super+Shift+C": D, "Shift first": D}, {}, None),
    "kwin_x11": ({"Super+C": D, "Super+Shift+C": D, "Shift first": D}, {}, None),
    "fluxbox": ({"Super+C": D, "Super+Shift+C": D, "Shift first": D}, {}, None),
    "openbox": ({"Super+C": D, "Super+Shift+C": D, "Shift first": D}, {}, None),
}
POINTERS = ("over the target", "over the bare desktop")


def qt_key(combination):
    """"Super + Shift + C" as kglobalaccel lists a shortcut: a Qt key code with modifier flags."""
    *modifiers, letter = combination.split(" + ")
    return sum(QT_MODIFIERS[m] for m in modifiers) | ord(letter)


class SuperKeyDesktop(unittest.TestCase):
    """One window manager's rows on a desktop of its own."""

    WM = None
    EXTRA_ENV = {}

    def setUp(self):
        self.desk = Desktop(tray=False, window_manager=None)
        self.desk.__enter__()
        self.addCleanup(self.desk.stop)
        self.wm_name, self.wm_process = WINDOW_MANAGERS[self.WM](self.desk)

    def expected(self):
        """The outcome of each press, the combinations --check-hotkeys marks, the hint."""
        return EXPECTED[self.WM]

    def assert_wm_alive(self):
        self.assertTrue(self.wm_process.running(), f"{self.WM} exited")
        self.assertEqual(wm_name(self.desk), self.wm_name, f"{self.WM} no longer manages")

    def check_hotkeys(self):
        result = subprocess.run([HARFPAD, "--check-hotkeys"], env=self.desk.env,
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=STEP_TIMEOUT)
        return result.returncode, result.stdout.decode("utf-8").splitlines()

    def press(self, keys):
        """Presses the keys in order and lets go in reverse. Key repeat is switched off first:
        mutter and Cinnamon set the desktop's own delay (500 ms), which a key-up on a loaded
        machine may miss, and every repeat of a held hotkey types once more."""
        self.desk.stop_auto_repeat()
        self.desk.xdotool("keydown", *keys, "sleep", str(HOLD), "keyup", *reversed(keys))

    def point_at(self, where, target):
        """Moves the pointer over the target, or to a spot that no managed window covers."""
        if where == "over the target":
            x, y, w, h = self.desk.geometry(target.window)
            self.desk.xdotool("mousemove", str(x + w // 2), str(y + h // 2))
            return
        windows = [self.desk.geometry(w) for w in self.desk.managed_windows()]
        for x, y in ((8, 760), (1016, 760), (8, 8), (1016, 8), (300, 700)):
            if not any(wx <= x < wx + ww and wy <= y < wy + wh for wx, wy, ww, wh in windows):
                self.desk.xdotool("mousemove", str(x), str(y))
                return
        self.fail(f"no bare spot on the desktop beside {windows}")

    def assert_plain_letter_arrives(self, keys, letter):
        """With the hotkeys on the root window alone (EXTRA_ENV), the window manager replays the
        press past our grab: the target gets the plain letter and no hotkey fires."""
        keypad = self.desk.start_keypad(HARFPAD, 12, "^TR$", extra_env=self.EXTRA_ENV)
        arrived = self.press_row(keypad, keys, POINTERS[0], "gtk", expect_delivery=False)
        self.assert_wm_alive()
        self.assertEqual(arrived, letter)
        self.assertEqual(keypad.process.count_lines(r" hotkey pressed: "), 0)

    def press_row(self, keypad, keys, pointer, toolkit, expect_delivery):
        """One row on a fresh target; gives back what arrived."""
        target = self.desk.start_target(title=f"Target {toolkit}", toolkit=toolkit)
        self.point_at(pointer, target)
        since = keypad.mark()
        self.press(keys)
        if expect_delivery:
            keypad.wait_delivered(since)
        else:
            # Nothing to wait for where the window manager keeps the key; a paste that came
            # after all would show in what arrived.
            try:
                keypad.process.wait_for_line(r" pasted$", since, timeout=3.0)
            except DesktopError:
                pass
            # A popup of the desktop's that the key opened (Cinnamon's calendar) holds the
            # keyboard; the user closes it before going on.
            if keyboard_grabbed(self.desk):
                self.desk.xdotool("key", "Escape")
                wait_until(lambda: not keyboard_grabbed(self.desk),
                           what="the desktop's popup to let go of the keyboard")
        return target.finish().decode("utf-8")

    def run_rows(self):
        outcomes, marked, hint = self.expected()
        status, lines = self.check_hotkeys()
        reported = hint is not None
        self.assertEqual(lines, [f"{c}: {marked.get(c, 'ok')}" for c in COMBINATIONS]
                         + ([hint] if reported else []))
        self.assertEqual(status, 1 if marked else 0)

        taken = [c for c, why in marked.items() if why == TAKEN]
        keypad = self.desk.start_keypad(HARFPAD, 12 - len(taken), "^TR$",
                                        extra_env=self.EXTRA_ENV)
        for combination in taken:
            keypad.process.wait_for_line(rf" hotkey {re.escape(combination)}: refused, {TAKEN}$")
        if reported:
            keypad.process.wait_for_line(re.escape(hint))
            for combination in ("Super + C", "Super + Shift + C"):
                self.assertEqual(keypad.process.count_lines(
                    rf" hotkey {re.escape(combination)}: held, {marked[combination]}$"), 1)
            self.desk.find_window(pid=keypad.process.pid, name=f"^{HARFPAD_TITLE}$")

        results = []
        for press, (keys, text) in PRESSES.items():
            for pointer, toolkit in zip(POINTERS, ("gtk", "tk")):
                expected = outcomes[press]
                arrived = self.press_row(keypad, keys, pointer, toolkit, expected == D)
                results.append((press, pointer, toolkit, expected, arrived))
                self.assert_wm_alive()
        print(f"\n{self.WM} ({self.wm_name}): check-hotkeys exit {status}", file=sys.stderr)
        for press, pointer, toolkit, expected, arrived in results:
            print(f"  {press:14} pointer {pointer:22} {toolkit:3}: {expected:9} "
                  f"arrived {arrived!r}", file=sys.stderr)
        for press, pointer, toolkit, expected, arrived in results:
            with self.subTest(press=press, pointer=pointer, toolkit=toolkit):
                if expected == D:
                    self.assertEqual(arrived, PRESSES[press][1])
        if not reported:
            self.assertEqual(self.desk.visible_windows(pid=keypad.process.pid,
                                                       name=f"^{HARFPAD_TITLE}$"), [],
                             "no box where every hotkey works")
        return results


class TableRows:
    """The table's rows for one window manager."""

    def test_rows(self):
        self.run_rows()


class MutterTests(TableRows, SuperKeyDesktop):
    WM = "mutter"

    def test_with_the_keypad_active_the_press_is_ours_and_types_into_the_previous_window(self):
        """The grab then sits on the keypad's own window: the press is taken as the hotkey (not
        as typing into the keypad) and its text goes back to the window used before."""
        keypad = self.desk.start_keypad(HARFPAD, 12, "^TR$")
        target = self.desk.start_target(title="Target gtk")
        self.desk.activate(keypad.window)
        since = keypad.mark()
        keys, text = PRESSES["Super+C"]
        self.press(keys)
        keypad.wait_delivered(since)
        self.assert_wm_alive()
        self.assertEqual(target.finish().decode("utf-8"), text)
        self.assertEqual(keypad.process.count_lines(r" hotkey pressed: Super \+ C$", since), 1)


class Xfwm4Tests(TableRows, SuperKeyDesktop):
    WM = "xfwm4"


class I3Tests(TableRows, SuperKeyDesktop):
    WM = "i3"


class MarcoTests(TableRows, SuperKeyDesktop):
    WM = "marco"


class KwinX11Tests(TableRows, SuperKeyDesktop):
    WM = "kwin_x11"

    def expected(self):
        """KWin's own shortcuts on harfpad's combinations, as kglobalaccel lists them, are
        taken once the daemon has grabbed them."""
        outcomes, marked, hint = super().expected()
        kwin = kwin_shortcut_keys(self.desk)
        taken = {c: TAKEN for c in COMBINATIONS if qt_key(c) in kwin}
        for combination in taken:
            *modifiers, letter = combination.split(" + ")
            wait_grabbing(self.desk, self.wm_process, letter.lower(),
                          SUPER | (SHIFT if "Shift" in modifiers else 0))
        return outcomes, {**marked, **taken}, hint


class CinnamonTests(TableRows, SuperKeyDesktop):
    WM = "cinnamon"

    def test_every_combination_said_ok_arrives(self):
        """Cinnamon's grab of Super_L replays the keys it has no shortcut for, as mutter does:
        what --check-hotkeys calls "ok" must arrive, with the pointer anywhere."""
        _, marked, _ = EXPECTED[self.WM]
        keypad = self.desk.start_keypad(HARFPAD, 12, "^TR$")
        free = [c for c in COMBINATIONS if c not in marked]
        self.assertEqual(len(free), 6)
        arrived = {}
        for i, combination in enumerate(free):
            keys, _ = TABLE_PRESSES[combination]
            pointer, toolkit = POINTERS[i % 2], ("gtk", "tk")[i % 2]
            arrived[combination] = self.press_row(keypad, keys, pointer, toolkit, True)
            self.assert_wm_alive()
        self.assertEqual(arrived, {c: TABLE_PRESSES[c][1] for c in free})


class FluxboxTests(TableRows, SuperKeyDesktop):
    WM = "fluxbox"


class OpenboxTests(TableRows, SuperKeyDesktop):
    WM = "openbox"


class NegativeControlTests(SuperKeyDesktop):
    """With the hotkeys on the root window alone, mutter's overlay key replays Super+C past our
    grab: the target gets a plain "c". The same row passes in MutterTests."""

    WM = "mutter"
    EXTRA_ENV = {"GLYPHDECK_ACTIVE_WINDOW_GRABS": "0"}

    def test_without_the_active_window_grabs_super_c_types_a_plain_c(self):
        self.assert_plain_letter_arrives(PRESSES["Super+C"][0], "c")


class CinnamonNegativeControlTests(SuperKeyDesktop):
    """With the hotkeys on the root window alone, Cinnamon's grab of Super_L replays Super+G
    past our grab: the target gets a plain "g". CinnamonTests has it arrive as "ğ"."""

    WM = "cinnamon"
    EXTRA_ENV = {"GLYPHDECK_ACTIVE_WINDOW_GRABS": "0"}

    def test_without_the_active_window_grabs_super_g_types_a_plain_g(self):
        self.assert_plain_letter_arrives(TABLE_PRESSES["Super + G"][0], "g")


if __name__ == "__main__":
    unittest.main()

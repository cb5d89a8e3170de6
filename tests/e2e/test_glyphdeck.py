"""glyphdeck end to end: the start-up language file, hotkeys typing into zenity, "&Open Lang
File" through the real file dialog, "&Hide Menu Bar" and "E&xit", on a real X desktop; the text
that arrives is compared byte for byte."""

import contextlib
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, DesktopError, wait_until  # noqa: E402

BIN = os.environ.get("GD_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
GLYPHDECK = os.path.abspath(os.path.join(BIN, "glyphdeck"))
GRAB_PROBE = os.path.join(BIN, "grab_probe")
TITLE = "Glyphdeck International Version"
HOLD = 0.3  # seconds each combination is held, as a person would
QUIET = 1.5  # seconds in which something that must not happen is given to happen
SETTLE = 0.2  # Qt routes keys to a window a moment after the window manager activates it

# The start-up file: LF line ends, a title line, then sixteen keys; key 16 lies beyond U+FFFF.
KEY_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "Â", "€", "𝄞"]
START_FILE = "\n".join(["Start set"] + KEY_TEXTS) + "\n"
# The file loaded later: CR LF line ends, a key of several characters.
OTHER_FILE = "Other set\r\nß&ẞ\r\n“\r\n"


def combination(number):
    """Key n's hotkey: Ctrl+digit d for key 2d-1, Ctrl+Shift+digit d for key 2d."""
    digit = str((number + 1) // 2)
    return f"ctrl+{digit}" if number % 2 else f"ctrl+shift+{digit}"


class GlyphdeckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="glyphdeck-e2e-")
        self.addCleanup(self.folder.cleanup)
        self.desk = Desktop()
        self.desk.__enter__()
        self.addCleanup(self.desk.stop)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path

    def start_glyphdeck(self, extra_env=None, content_box=r"^default\.txt$"):
        """Starts glyphdeck in the scratch folder; dismisses the content box of the default.txt
        it loads, which comes before the keypad window, and returns the keypad."""
        env = {"HOME": self.folder.name, "XDG_CONFIG_HOME": self.folder.name}
        env.update(extra_env or {})
        with working_directory(self.folder.name):
            keypad = self.desk.start_keypad(GLYPHDECK, 16, content_box, env)
        self.close_with(keypad.window, ["Return"])
        keypad.window = self.desk.find_window(pid=keypad.process.pid, name="^GDC$")
        return keypad

    def focus(self, window):
        self.desk.activate(window)
        time.sleep(SETTLE)

    def close_with(self, window, keys, attempts=5):
        """Presses keys in the window until it closes: a press that comes before Qt routes
        keys to a new window is lost."""
        for _ in range(attempts):
            self.focus(window)
            self.desk.xdotool("key", *keys)
            try:
                wait_until(lambda: not self.desk.is_visible(window), timeout=2.0)
                return
            except DesktopError:
                continue
        raise DesktopError(f"{keys} did not close window {window:#x}")

    def press(self, keypad, combo):
        """Presses the hotkey as a person would and waits until the target has the text.
        Ctrl is let go before Shift: xdotool's key-ups come from the same XTest device as the
        paste, so a Ctrl let go in the middle of the paste would take the paste's Ctrl away."""
        keys = combo.split("+")
        since = keypad.mark()
        self.desk.xdotool("keydown", *keys)
        time.sleep(HOLD)
        self.desk.xdotool("keyup", keys[-1], "ctrl")
        if "shift" in keys:
            self.desk.xdotool("keyup", "shift")
        keypad.wait_delivered(since)

    def type_with_hotkeys(self, keypad, combos):
        target = self.desk.start_target()
        for combo in combos:
            self.press(keypad, combo)
        return target.finish()

    def menu_shortcut(self, keypad, combo):
        self.focus(keypad.window)
        self.desk.xdotool("key", combo)

    def answer(self, keypad, name, keys):
        """Waits for the program's window called name, then closes it with keys."""
        self.close_with(self.desk.find_window(pid=keypad.process.pid, name=name), keys)

    def probe(self):
        out = self.desk.run([GRAB_PROBE, "glyphdeck"])
        return [line.split(": ", 1)[1] for line in out.splitlines()]


@contextlib.contextmanager
def working_directory(path):
    previous = os.getcwd()
    os.chdir(path)
    try:
        yield
    finally:
        os.chdir(previous)


class StartUpTests(GlyphdeckTest):
    def test_default_txt_labels_the_keys_and_hotkeys_type_them(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        for numbers in [(1, 2), (15, 16)]:
            with self.subTest(keys=numbers):
                arrived = self.type_with_hotkeys(keypad, [combination(n) for n in numbers])
                self.assertEqual(arrived, "".join(KEY_TEXTS[n - 1] for n in numbers).encode())

    def test_without_one_here_the_default_txt_beside_the_program_loads(self):
        beside = os.path.join(os.path.dirname(GLYPHDECK), "default.txt")
        keypad = self.start_glyphdeck(content_box=f"^{beside}$")
        self.assertEqual(self.type_with_hotkeys(keypad, ["ctrl+1"]), "ç".encode())

    def test_a_click_on_a_key_types_into_the_window_the_user_came_from(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        target = self.desk.start_target()
        since = keypad.mark()
        # Key 6 (İ): second column, second row, under the menu bar.
        _, _, width, height = self.desk.geometry(keypad.window)
        self.desk.click(keypad.window, 32 + 15, height - 129 + 32 + 15)
        keypad.wait_delivered(since)
        self.assertEqual(target.finish(), "İ".encode())


class MenuTests(GlyphdeckTest):
    def test_open_lang_file_loads_the_chosen_file(self):
        self.write("default.txt", START_FILE)
        other = self.write("other set.txt", OTHER_FILE)
        keypad = self.start_glyphdeck()
        self.menu_shortcut(keypad, "ctrl+o")
        dialog = self.desk.find_window(pid=keypad.process.pid, name="^Open$")
        self.focus(dialog)
        self.desk.xdotool("type", "--delay", "10", other)
        self.desk.xdotool("key", "Return")
        wait_until(lambda: not self.desk.is_visible(dialog), what="the open dialog to close")
        self.assertEqual(self.type_with_hotkeys(keypad, ["ctrl+1", "ctrl+shift+1"]),
                         "ß&ẞ“".encode())

    def test_hide_menu_bar_stops_the_shortcuts_while_hotkeys_still_type(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        _, _, width, height = self.desk.geometry(keypad.window)

        # With the menu attached, Ctrl+O opens the dialog; cancelled, it says so.
        self.menu_shortcut(keypad, "ctrl+o")
        self.answer(keypad, "^Open$", ["Escape"])
        self.answer(keypad, f"^{TITLE}$", ["Return"])  # Please Select A Text File ...
        self.answer(keypad, "^error$", ["Return"])  # error : file  not found

        self.menu_shortcut(keypad, "ctrl+h")
        self.answer(keypad, f"^{TITLE}$", ["y"])
        wait_until(lambda: self.desk.geometry(keypad.window)[3] < height,
                   what="the window to lose its menu bar")
        self.assertEqual(self.desk.geometry(keypad.window)[2:], (width, 129))

        shown = set(self.desk.visible_windows(pid=keypad.process.pid))  # the keypad, its icon
        for combo in ["ctrl+o", "ctrl+l", "ctrl+h"]:
            self.menu_shortcut(keypad, combo)
        time.sleep(QUIET)
        self.assertEqual(set(self.desk.visible_windows(pid=keypad.process.pid)), shown)
        self.assertEqual(self.type_with_hotkeys(keypad, ["ctrl+shift+2"]), "Ğ".encode())

    def test_hotkeys_type_while_a_message_box_is_up(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        self.menu_shortcut(keypad, "ctrl+l")
        box = self.desk.find_window(pid=keypad.process.pid, name="^Hotkeys$")
        self.assertEqual(self.type_with_hotkeys(keypad, ["ctrl+shift+1"]), "Ç".encode())
        self.assertTrue(self.desk.is_visible(box))
        self.answer(keypad, "^Hotkeys$", ["Return"])

    def test_exit_ends_the_program_and_releases_every_combination(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        self.assertEqual(self.probe(), ["taken by another program"] * 16)
        self.menu_shortcut(keypad, "ctrl+x")
        self.assertEqual(keypad.process.wait_exit(), 0)
        keypad.process.wait_for_line(r" hotkeys released, tray icon removed$")
        self.assertEqual(self.probe(), ["held"] * 16)


class BoxTests(GlyphdeckTest):
    """A message box leaves the keypad usable, as beside a Windows message box: its keys type
    and its tray icon hides and shows it. The modal open dialog is the control: while it is up
    the same click types nothing, so the harness does see a keypad that is blocked."""

    def click_key_6(self, keypad):
        _, _, width, height = self.desk.geometry(keypad.window)
        self.desk.click(keypad.window, 32 + 15, height - 129 + 32 + 15)

    def test_keys_type_and_the_tray_hides_and_shows_while_a_box_is_up(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        self.menu_shortcut(keypad, "ctrl+l")
        box = self.desk.find_window(pid=keypad.process.pid, name="^Hotkeys$")

        target = self.desk.start_target()
        since = keypad.mark()
        self.click_key_6(keypad)
        keypad.wait_delivered(since)
        self.assertEqual(target.finish(), "İ".encode())
        self.assertTrue(self.desk.is_visible(box))

        icon = self.desk.tray_icon(keypad.process.pid)
        self.desk.click(icon, 8, 8, button=3)
        wait_until(lambda: not self.desk.is_visible(keypad.window), what="the keypad to hide")
        self.desk.click(icon, 8, 8, button=1)
        wait_until(lambda: self.desk.is_visible(keypad.window), what="the keypad to show")
        self.assertTrue(self.desk.is_visible(box))
        self.answer(keypad, "^Hotkeys$", ["Return"])

    def test_while_the_modal_open_dialog_is_up_a_click_types_nothing(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck()
        self.menu_shortcut(keypad, "ctrl+o")
        self.desk.find_window(pid=keypad.process.pid, name="^Open$")
        target = self.desk.start_target()
        since = keypad.mark()
        self.click_key_6(keypad)
        with self.assertRaises(DesktopError):
            keypad.wait_delivered(since, timeout=QUIET)
        self.assertEqual(target.finish(), b"")


class NegativeControlTests(GlyphdeckTest):
    """Without waiting for the user to let go of Shift, Ctrl+V arrives as Ctrl+Shift+V and
    nothing is pasted: the harness must see that failure."""

    def test_without_waiting_for_shift_release_nothing_arrives(self):
        self.write("default.txt", START_FILE)
        keypad = self.start_glyphdeck({"GLYPHDECK_MODIFIER_RELEASE_TIMEOUT_MS": "0"})
        target = self.desk.start_target()
        since = keypad.mark()
        self.desk.xdotool("keydown", "ctrl", "shift", "1")
        keypad.process.wait_for_line(r" pasted$", since)
        time.sleep(HOLD)
        self.desk.xdotool("keyup", "1", "ctrl", "shift")
        with self.assertRaises(DesktopError):
            keypad.process.wait_for_line(r" clipboard fetched$", since, timeout=1.0)
        self.assertEqual(target.finish(), b"")


if __name__ == "__main__":
    unittest.main()

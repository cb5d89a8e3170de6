"""--type-directly: the keypads type their texts as keystrokes and leave the clipboard alone.
Bursts of 60 hotkey presses into a Tk entry, a GTK entry (zenity) and a raw reader in xterm must
arrive exact and in order, under openbox and under fluxbox, while parcellite (or clipit, where
the release has no parcellite) watches the clipboard: the user's copy stays on the clipboard
byte for byte, its history file does not change, and once the keypad has closed the keyboard
mapping is what it was before."""

import os
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import DesktopError, wait_until  # noqa: E402
from keypads import HARFPAD, KeypadTest  # noqa: E402
from session_bus import start_session_bus  # noqa: E402
from test_terminals import terminal_command  # noqa: E402
import history_manager  # noqa: E402

BURST = 60
BURST_GAP_MS = 25  # xdotool waits this twice per chord: 15 to 20 presses a second
SETTLE = 1.0  # seconds in which anything else that would arrive in the terminal has arrived

# What the user copied before: a line with a character beyond the Basic Multilingual Plane.
USER_COPY = "copied by the user: ñ 𝄢 «y»\n"

HARFPAD_KEYS = [("super+c", "ç"), ("super+shift+s", "Ş"), ("super+g", "ğ"),
                ("super+shift+i", "İ"), ("super+o", "ö"), ("super+u", "ü")]
# glyphdeck's keys 1-4: Ctrl+1, Ctrl+Shift+1, Ctrl+2, Ctrl+Shift+2; key 3 has two characters,
# the second beyond the Basic Multilingual Plane (a surrogate pair in the keypad).
GLYPHDECK_TEXTS = ["â", "€", "x𝄞", "ß"]
GLYPHDECK_KEYS = list(zip(["ctrl+1", "ctrl+shift+1", "ctrl+2", "ctrl+shift+2"], GLYPHDECK_TEXTS))
GLYPHDECK_FILE = "\n".join(["Typed"] + GLYPHDECK_TEXTS) + "\n"


def figure(text):
    print(f"\n  {text}", file=sys.stderr, flush=True)


class TypeDirectlyTest(KeypadTest):
    def setUp(self):
        super().setUp()
        self.keymap_before = self.keymap()
        self.set_clipboard(USER_COPY)
        self.history = self.start_history_manager()

    # -- the user's clipboard and its manager ----------------------------------------------

    def set_clipboard(self, text):
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(),
                       env=self.desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=30)

    def start_history_manager(self):
        """parcellite (or clipit) in a home of its own; gives the path of its history file once
        the file holds the user's copy (the manager rewrites it with every text it copies)."""
        manager = history_manager.name()
        self.assertIsNotNone(manager, f"none of {history_manager.NAMES} is installed")
        _, history = history_manager.start(self.desk, manager, self.scratch_folder())

        def holds_the_copy():
            # The manager copies only what appears after it started: copy again until it has.
            if USER_COPY.encode() in self.read_history(history):
                return True
            self.set_clipboard(USER_COPY)
            return False
        wait_until(holds_the_copy, what=f"{manager} to keep the user's copy", interval=0.5)
        return history

    @staticmethod
    def read_history(path):
        # Beside its history the manager may keep FIFOs: only a regular file is read.
        if not os.path.exists(path) or not stat.S_ISREG(os.stat(path).st_mode):
            return b""
        with open(path, "rb") as f:
            return f.read()

    def clipboard_bytes(self):
        return subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.desk.env,
                              capture_output=True, timeout=30).stdout

    def keymap(self):
        return self.desk.run(["xmodmap", "-pke"])

    # -- keypads and bursts ----------------------------------------------------------------

    def start_typing_harfpad(self, extra_env=None, type_directly=True):
        return self.start_harfpad(extra_env=extra_env,
                                  args=["--type-directly"] if type_directly else [])

    def start_typing_glyphdeck(self):
        return self.start_glyphdeck(GLYPHDECK_FILE, args=["--type-directly"])

    def press_burst(self, keypad, keys, count=BURST):
        """count presses cycling through keys, in one xdotool; gives back the text they should
        type once all have been typed."""
        presses = [keys[i % len(keys)] for i in range(count)]
        since = keypad.mark()
        started = time.monotonic()
        self.desk.run(["xdotool", "key", "--delay", str(BURST_GAP_MS),
                       *(combination for combination, _ in presses)], timeout=120)
        seconds = time.monotonic() - started
        try:
            wait_until(lambda: keypad.process.count_lines(r" (typed|pasted|dropped.*)$", since)
                       >= count, what=f"{count} deliveries")
        except DesktopError:
            log = "\n  ".join(keypad.process.lines()[since:][-20:])
            raise DesktopError(f"not all delivered; the keypad's log ends:\n  {log}") from None
        self.assertEqual(keypad.process.count_lines(r" dropped", since), 0)
        if keypad.process.count_lines(r" typed$", since):
            # A new mapping waits a moment behind the keys before it: the last keys may go out
            # after their text's "typed".
            wait_until(lambda: [line for line in keypad.process.lines()[since:]
                                if line.endswith((" typed", " typed keys sent"))][-1]
                       .endswith(" typed keys sent"), what="the last typed keys to go out")
        figure(f"{count} presses in {seconds:.1f} s ({count / seconds:.0f}/s)")
        return "".join(text for _, text in presses)

    def burst_into(self, target_kind, keypad, keys, count=BURST):
        """What a fresh target of the kind received from a burst, and what it should have."""
        if target_kind == "xterm":
            return self.burst_into_terminal(keypad, keys, count)
        target = self.desk.start_target(toolkit=target_kind)
        expected = self.press_burst(keypad, keys, count)
        return target.finish().decode("utf-8", "replace"), expected

    def burst_into_terminal(self, keypad, keys, count):
        folder = self.scratch_folder()
        out, ready = os.path.join(folder, "read"), os.path.join(folder, "ready")
        argv, window_class = terminal_command("xterm", out, ready)
        self.desk.spawn("xterm", argv)
        window = self.desk.find_window(classname=window_class)
        wait_until(lambda: os.path.exists(ready), what="the reader in xterm")
        self.desk.activate(window)
        expected = self.press_burst(keypad, keys, count)
        try:
            wait_until(lambda: os.path.exists(out) and os.path.getsize(out) >= len(expected.encode()),
                       what="the terminal to read the burst")
        except DesktopError:
            pass  # what arrived decides
        time.sleep(SETTLE)
        with open(out, "rb") as f:
            return f.read().decode("utf-8", "replace"), expected

    def assert_clipboard_untouched(self):
        self.assertEqual(self.clipboard_bytes(), USER_COPY.encode())
        history = self.read_history(self.history)
        self.assertIn(USER_COPY.encode(), history)
        for _, text in HARFPAD_KEYS + GLYPHDECK_KEYS:
            self.assertNotIn(text.encode(), history, "the clipboard manager kept a typed text")


class TypeDirectlyTests(TypeDirectlyTest):
    def test_harfpad_bursts_arrive_exact_and_the_clipboard_stays_the_users(self):
        keypad = self.start_typing_harfpad()
        history = self.read_history(self.history)
        for target in ("tk", "gtk", "xterm"):
            with self.subTest(target=target):
                arrived, expected = self.burst_into(target, keypad, HARFPAD_KEYS)
                self.assertEqual(arrived, expected)
        self.assert_clipboard_untouched()
        self.assertEqual(self.read_history(self.history), history)
        keypad.close()
        self.assertEqual(self.keymap(), self.keymap_before)

    def test_glyphdeck_bursts_arrive_exact_and_the_clipboard_stays_the_users(self):
        keypad = self.start_typing_glyphdeck()
        for target in ("tk", "gtk"):
            with self.subTest(target=target):
                arrived, expected = self.burst_into(target, keypad, GLYPHDECK_KEYS)
                self.assertEqual(arrived, expected)
        self.assert_clipboard_untouched()
        keypad.close()
        self.assertEqual(self.keymap(), self.keymap_before)

    def test_clicks_on_keys_type_into_the_window_the_user_came_from(self):
        keypad = self.start_typing_harfpad()
        target = self.desk.start_target(toolkit="tk")
        for key_x in (25, 81, 25):  # keys 1 and 2 (ç, Ç) side by side in the first row
            since = keypad.mark()
            target.activate()
            self.desk.click(keypad.window, key_x, 20)
            keypad.process.wait_for_line(r" typed keys sent$", since)
        self.assertEqual(target.finish().decode(), "çÇç")
        self.assert_clipboard_untouched()

    def test_a_second_launch_to_type_directly_shows_the_running_keypad_and_says_so(self):
        start_session_bus(self.desk)
        keypad = self.start_harfpad()  # pasting
        keypad.process.wait_for_line(r" instance: serving ")
        second = subprocess.run([HARFPAD, "--type-directly"], env=self.desk.env,
                                capture_output=True, timeout=60)
        self.assertEqual(second.returncode, 0)
        self.assertIn("the keypad already running was shown; it goes on delivering as it was "
                      "started. To type directly, quit it and start 'harfpad --type-directly'.",
                      second.stderr.decode())
        self.assertEqual(len(self.desk.visible_windows(name="^TR$")), 1)
        arrived, expected = self.burst_into("tk", keypad, HARFPAD_KEYS[:1], 1)
        self.assertEqual(arrived, expected)
        self.assertEqual(self.clipboard_bytes(), expected.encode())  # it still pastes

    def test_typing_digits_leaves_the_hotkeys_on_their_keys(self):
        """On AZERTY the digits are shifted: a spare keycode carrying 1 on its first level must
        not draw Ctrl+1's grab to it (the keymap would find it before the real key)."""
        self.desk.run(["setxkbmap", "fr"])
        keypad = self.start_glyphdeck("Digits\n1\n2\n", args=["--type-directly"])
        since = keypad.mark()
        arrived, expected = self.burst_into(
            "tk", keypad, [("ctrl+ampersand", "1"), ("ctrl+shift+ampersand", "2")], 6)
        self.assertEqual(arrived, expected)
        self.assertEqual(keypad.process.count_lines(r" hotkey .*: (held|refused)", since), 0)

    def test_without_spare_keycodes_nothing_is_typed_and_it_is_said(self):
        keypad = self.start_typing_harfpad()
        spare = [line.split()[1] for line in self.keymap().splitlines() if line.endswith("=")]
        self.assertTrue(spare)
        self.desk.run(["xmodmap", *(a for code in spare for a in ("-e", f"keycode {code} = F20"))])
        target = self.desk.start_target(toolkit="tk")
        since = keypad.mark()
        self.desk.xdotool("key", "super+c")
        keypad.process.wait_for_line(
            r" dropped: this desktop cannot type these characters directly$", since)
        self.assertEqual(target.finish(), b"")
        self.assert_clipboard_untouched()

    def test_caps_lock_leaves_small_letters_small_and_stays_on(self):
        keypad = self.start_typing_harfpad()
        self.desk.xdotool("key", "Caps_Lock")
        arrived, expected = self.burst_into("tk", keypad, HARFPAD_KEYS, len(HARFPAD_KEYS))
        self.assertEqual(arrived, expected)
        self.assertRegex(self.desk.run(["xset", "q"]), r"Caps Lock:\s+on")

    def test_the_keycodes_are_given_back_after_a_pause_and_on_termination(self):
        # Kept long enough that a loaded machine still finds them mapped right after typing.
        keypad = self.start_typing_harfpad(extra_env={"GLYPHDECK_TYPING_KEYS_KEPT_MS": "5000"})
        target = self.desk.start_target(toolkit="tk")
        since = keypad.mark()
        self.press_burst(keypad, HARFPAD_KEYS[:2], 2)
        keypad.process.wait_for_line(r" typing keys given back$", since)
        self.assertEqual(self.keymap(), self.keymap_before)
        self.press_burst(keypad, HARFPAD_KEYS[2:4], 2)
        self.assertNotEqual(self.keymap(), self.keymap_before)
        keypad.process.popen.terminate()
        keypad.process.wait_exit()
        self.assertEqual(self.keymap(), self.keymap_before)
        target.activate()
        self.assertEqual(target.finish().decode(), "çŞğİ")


class FluxboxTests(TypeDirectlyTests):
    """The same under another window manager."""

    WINDOW_MANAGER = "fluxbox"


class NegativeControlTests(TypeDirectlyTest):
    """The harness must see a failure when the mechanism is off."""

    def test_keycodes_given_back_at_once_lose_characters_in_tk(self):
        keypad = self.start_typing_harfpad(extra_env={"GLYPHDECK_TYPING_KEYS_KEPT_MS": "0"})
        arrived, expected = self.burst_into("tk", keypad, HARFPAD_KEYS)
        figure(f"given back at once: {sum(a == e for a, e in zip(arrived, expected))}/{BURST} "
               f"in place")
        self.assertNotEqual(arrived, expected)

    def test_the_clipboard_path_replaces_the_users_copy_and_fills_the_history(self):
        keypad = self.start_typing_harfpad(type_directly=False)
        arrived, expected = self.burst_into("tk", keypad, HARFPAD_KEYS, len(HARFPAD_KEYS))
        self.assertEqual(arrived, expected)
        self.assertNotEqual(self.clipboard_bytes(), USER_COPY.encode())
        wait_until(lambda: "ü".encode() in self.read_history(self.history),
                   what="the clipboard manager to keep a delivered text")


if __name__ == "__main__":
    unittest.main()

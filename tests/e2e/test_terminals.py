"""Deliveries into terminal emulators, which pass Ctrl+V to the program inside as the byte 0x16:
a raw-mode program in xterm (pastes the primary selection on Shift+Insert) and in xfce4-terminal
(VTE: pastes the clipboard on Ctrl+Shift+V) records every byte it reads; exactly the UTF-8 of
the keys must arrive, and nothing else."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import wait_until  # noqa: E402
from keypads import KeypadTest  # noqa: E402

READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "raw_reader.py")
SETTLE = 1.0  # seconds in which anything else that would arrive has arrived


def terminal_command(terminal, out, ready):
    """The terminal's command line running the reader, and its window's class."""
    reader = [sys.executable, READER, out, ready]
    return {
        "xterm": (["xterm", "-e", *reader], "^XTerm$"),
        "xfce4-terminal": (["xfce4-terminal", "--disable-server", "-x", *reader],
                           "^Xfce4-terminal$"),
        # the same xterm under a class nobody knows: it gets Ctrl+V
        "unknown class": (["xterm", "-name", "unknown", "-class", "Unknownterm", "-e", *reader],
                          "^Unknownterm$"),
    }[terminal]


class TerminalTest(KeypadTest):
    def setUp(self):
        super().setUp()
        self.keypad = self.start_harfpad()

    def type_into_terminal(self, terminal, presses):
        """What the reader in the terminal read while the presses were delivered."""
        folder = self.scratch_folder()
        out, ready = os.path.join(folder, "read"), os.path.join(folder, "ready")
        keypad = self.keypad
        argv, window_class = terminal_command(terminal, out, ready)
        self.desk.spawn(terminal, argv)
        window = self.desk.find_window(classname=window_class)
        wait_until(lambda: os.path.exists(ready), what=f"the reader in {terminal}")
        self.desk.activate(window)
        since = keypad.mark()
        for combination in presses:
            self.desk.xdotool("key", combination)
            keypad.process.wait_for_line(r" pasted$", since)
            since = keypad.mark()
        time.sleep(SETTLE)
        with open(out, "rb") as f:
            return f.read()


class TerminalTests(TerminalTest):
    def test_each_terminal_reads_exactly_the_keys_texts(self):
        for terminal in ("xterm", "xfce4-terminal"):
            with self.subTest(terminal=terminal):
                self.assertEqual(self.type_into_terminal(terminal, ["super+c", "super+shift+s"]),
                                 "çŞ".encode())


class NegativeControlTests(TerminalTest):
    """A terminal whose class is not known as one gets Ctrl+V: the reader sees 0x16, not the
    text. The harness must see that."""

    def test_an_unknown_terminal_reads_a_control_character(self):
        self.assertEqual(self.type_into_terminal("unknown class", ["super+c"]), b"\x16")


if __name__ == "__main__":
    unittest.main()

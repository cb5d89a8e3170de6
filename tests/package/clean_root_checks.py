"""Run inside a bare Debian root where the package was installed with apt, as a user would
(test_clean_roots.py puts this file there with tests/e2e beside it): the installed programs
without a display, then on a real X desktop of the root's own (Xvfb, openbox, zenity as the
target), and a key named from the root's ICU through the accessibility stack.

    GD_VERSION=1.2.3 GD_BIN_DIR=/usr/bin python3 -m unittest clean_root_checks
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e"))
from accessibility import Accessibility  # noqa: E402
from keypads import KeypadTest  # noqa: E402

VERSION = os.environ["GD_VERSION"]
STEP = 60  # seconds for a program that should answer at once
HOTKEYS = {"glyphdeck": 16, "harfpad": 12}


def installed(program):
    return os.path.join("/usr/bin", program)


class HeadlessTests(unittest.TestCase):
    """What works with no display at all: a terminal on a server, a package script."""

    def run_program(self, *argv):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=STEP)

    def test_version_help_and_the_hotkey_check(self):
        for program, count in HOTKEYS.items():
            result = self.run_program(installed(program), "--version")
            self.assertEqual((result.returncode, result.stdout, result.stderr),
                             (0, f"{program} {VERSION}\n", ""))
            result = self.run_program(installed(program), "--help")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.startswith(f"Usage: {program} [options]\n"),
                            result.stdout)
            # Every combination reported, none held: there is no display to hold it on.
            result = self.run_program(installed(program), "--check-hotkeys")
            lines = result.stdout.splitlines()
            self.assertEqual(len(lines), count, result.stdout + result.stderr)
            self.assertTrue(all(line.endswith(": no X11 display") for line in lines),
                            result.stdout)
            self.assertEqual(result.returncode, 1)


class DesktopTests(KeypadTest):
    def test_check_hotkeys_on_a_display(self):
        for program, count in HOTKEYS.items():
            result = self.desk.run([installed(program), "--check-hotkeys"])
            lines = result.splitlines()
            self.assertEqual(len(lines), count, result)
            self.assertTrue(all(line.endswith(": ok") for line in lines), result)

    def test_harfpad_names_its_keys_from_icu_and_types_into_zenity(self):
        a11y = Accessibility(self.desk)
        keypad = self.desk.start_keypad(installed("harfpad"), HOTKEYS["harfpad"], "^TR$",
                                        a11y.program_env)
        # The name is the root's ICU's: without one the key would be "ş  U+015F" alone. (Its
        # role is "push button" to Debian 12's AT-SPI, "button" to 13's.)
        a11y.wait_for_object(keypad.process.pid,
                             name="ş  U+015F LATIN SMALL LETTER S WITH CEDILLA",
                             description="Super + S")
        received = self.type_into_new_target([(keypad, "super+s"), (keypad, "super+shift+i")])
        self.assertEqual(received, "şİ".encode())

    def test_glyphdeck_types_the_installed_turkish_set(self):
        # No default.txt of the user's: the installed one, keys 1 and 4 (ç and Ğ).
        keypad = self.start_glyphdeck(None, program=installed("glyphdeck"),
                                      box_name="^/usr/share/glyphdeck/default.txt$")
        received = self.type_into_new_target([(keypad, "ctrl+1"), (keypad, "ctrl+shift+2")])
        self.assertEqual(received, "çĞ".encode())


if __name__ == "__main__":
    unittest.main()

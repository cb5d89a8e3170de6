"""--check-hotkeys end to end: both programs print, per combination, "ok" or why it is not
available, and exit 0 only when every one is; they show no window (glyphdeck loads no language
file) and let go of every combination again."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import STEP_TIMEOUT, Desktop, wait_until  # noqa: E402

BIN = os.environ.get("GD_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
HARFPAD = os.path.abspath(os.path.join(BIN, "harfpad"))
GLYPHDECK = os.path.abspath(os.path.join(BIN, "glyphdeck"))
GRAB_PROBE = os.path.abspath(os.path.join(BIN, "grab_probe"))

HARFPAD_COMBINATIONS = [f"Super + {shift}{letter}" for letter in "CGIOUS"
                        for shift in ("", "Shift + ")]
GLYPHDECK_COMBINATIONS = [f"Ctrl + {shift}{digit}" for digit in "12345678"
                          for shift in ("", "Shift + ")]
TAKEN = "taken by another program"
WAYLAND_LINE = ("Wayland session: these hotkeys reach X11 (XWayland) windows only; bind them in "
                "the compositor instead (--print-bindings)")
# How a Wayland session shows in the environment; XWayland's DISPLAY is there as well.
WAYLAND_SESSIONS = [{"WAYLAND_DISPLAY": "wayland-0"}, {"XDG_SESSION_TYPE": "wayland"}]


class CheckHotkeysTests(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop(tray=False)
        self.desk.__enter__()
        self.addCleanup(self.desk.stop)
        # glyphdeck would find this default.txt at start-up; the check must not load it.
        self.folder = tempfile.TemporaryDirectory(prefix="hotkey-health-e2e-")
        self.addCleanup(self.folder.cleanup)
        with open(os.path.join(self.folder.name, "default.txt"), "w", encoding="utf-8") as f:
            f.write("Set\nç\nÇ\n")

    def check(self, program, extra_env=None):
        """Runs program --check-hotkeys; its exit status and the lines it printed. A window or
        message box it showed would keep it running past the timeout."""
        result = subprocess.run([program, "--check-hotkeys"],
                                env=dict(self.desk.env, **(extra_env or {})),
                                cwd=self.folder.name, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=STEP_TIMEOUT)
        return result.returncode, result.stdout.decode("utf-8").splitlines()

    def probe(self, program):
        out = self.desk.run([GRAB_PROBE, program])
        return [line.split(": ", 1)[1] for line in out.splitlines()]

    def hold(self, program, entry):
        """Another client takes one combination and keeps it while the test runs."""
        return self.desk.hold_combination(GRAB_PROBE, program, entry)

    def test_alone_every_combination_is_ok_and_given_back(self):
        for program, combinations in ((HARFPAD, HARFPAD_COMBINATIONS),
                                      (GLYPHDECK, GLYPHDECK_COMBINATIONS)):
            with self.subTest(program=os.path.basename(program)):
                status, lines = self.check(program)
                self.assertEqual(lines, [f"{c}: ok" for c in combinations])
                self.assertEqual(status, 0)
                self.assertEqual(self.probe(os.path.basename(program)),
                                 ["held"] * len(combinations))

    def test_in_a_wayland_session_the_check_says_so_and_fails(self):
        """The grabs on XWayland succeed, yet Wayland programs would never hand the keys over:
        the first line says so and the status is 1. The same check outside Wayland (the test
        above) exits 0."""
        for program, combinations in ((HARFPAD, HARFPAD_COMBINATIONS),
                                      (GLYPHDECK, GLYPHDECK_COMBINATIONS)):
            for session in WAYLAND_SESSIONS:
                with self.subTest(program=os.path.basename(program), session=session):
                    status, lines = self.check(program, session)
                    self.assertEqual(lines, [WAYLAND_LINE] + [f"{c}: ok" for c in combinations])
                    self.assertEqual(status, 1)

    def test_in_a_wayland_session_without_a_compositor_to_type_through_the_keypad_says_so(self):
        """No compositor answers, so nothing can be typed: a box says what does not work. On
        X11 no such box comes up (every other test starts the keypads without one)."""
        keypad = self.desk.start_keypad(HARFPAD, 12, "^TR$", {"XDG_SESSION_TYPE": "wayland"})
        notice = self.desk.find_window(pid=keypad.process.pid, name="^GLYPHDECK$")
        self.assertTrue(self.desk.is_visible(keypad.window))
        self.desk.activate(notice)
        self.desk.xdotool("key", "Return")
        wait_until(lambda: not self.desk.is_visible(notice), what="the notice to close")
        self.assertTrue(keypad.process.running())

    def test_a_running_instance_holds_them_and_a_check_says_so(self):
        keypad = self.desk.start_keypad(HARFPAD, 12, "^TR$")
        status, lines = self.check(HARFPAD)
        self.assertEqual(lines, [f"{c}: {TAKEN}" for c in HARFPAD_COMBINATIONS])
        self.assertEqual(status, 1)
        # glyphdeck's combinations are another set: all there while harfpad runs.
        self.assertEqual(self.check(GLYPHDECK)[0], 0)
        self.assertTrue(keypad.process.running())
        self.assertEqual(self.probe("harfpad"), [TAKEN] * 12, "the first instance kept them")

    def test_a_combination_another_client_grabbed_is_named(self):
        holder = self.hold("harfpad", 11)  # Super+S
        status, lines = self.check(HARFPAD)
        expected = [f"{c}: ok" for c in HARFPAD_COMBINATIONS]
        expected[10] = f"Super + S: {TAKEN}"
        self.assertEqual(lines, expected)
        self.assertEqual(status, 1)
        # Control: once the other client lets go, the same check finds everything free.
        holder.stop()
        self.assertEqual(self.check(HARFPAD), (0, [f"{c}: ok" for c in HARFPAD_COMBINATIONS]))

    def test_without_a_display_nothing_is_available(self):
        env = dict(self.desk.env)
        env["DISPLAY"] = ":" + str(10 ** 6)  # no such display
        result = subprocess.run([HARFPAD, "--check-hotkeys"], env=env, capture_output=True,
                                timeout=STEP_TIMEOUT)
        lines = result.stdout.decode().splitlines()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(lines), 12)
        self.assertTrue(all(re.fullmatch(r"Super \+ .*: no X11 display", line) for line in lines))


if __name__ == "__main__":
    unittest.main()

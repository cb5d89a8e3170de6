"""Shared steps of the reliability and clipboard tests: starting the keypads on a Desktop,
pressing hotkeys as a person would, and asking the clipboard what it offers."""

import contextlib
import os
import tempfile
import time
import unittest

from desktop import Desktop, DesktopError, TargetGone, wait_until

BIN = os.environ.get("GD_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
HARFPAD = os.path.join(BIN, "harfpad")
GLYPHDECK = os.path.abspath(os.path.join(BIN, "glyphdeck"))
GRAB_PROBE = os.path.join(BIN, "grab_probe")
TIMED_FETCH = os.path.join(BIN, "timed_fetch")
HOLD = 0.3  # seconds a combination is held, as a person would


@contextlib.contextmanager
def working_directory(path):
    previous = os.getcwd()
    os.chdir(path)
    try:
        yield
    finally:
        os.chdir(previous)


class KeypadTest(unittest.TestCase):
    """Each test on a desktop of its own."""

    AUTOREPEAT_DELAY_MS = 5000
    WINDOW_MANAGER = "openbox"

    def setUp(self):
        # Removed after the desktop's processes are stopped (cleanups run last first): a
        # clipboard manager still running writes its history into its folder while it goes.
        self.scratch_folders = []
        self.addCleanup(lambda: [folder.cleanup() for folder in self.scratch_folders])
        self.desk = Desktop(autorepeat_delay_ms=self.AUTOREPEAT_DELAY_MS,
                            window_manager=self.WINDOW_MANAGER)
        self.desk.__enter__()
        self.addCleanup(self.desk.stop)

    def scratch_folder(self):
        folder = tempfile.TemporaryDirectory(prefix="gd-e2e-")
        self.scratch_folders.append(folder)
        return folder.name

    def start_harfpad(self, **kwargs):
        return self.desk.start_keypad(HARFPAD, 12, "^TR$", **kwargs)

    def start_glyphdeck(self, default_txt, program=GLYPHDECK, box_name=r"^default\.txt$",
                        extra_env=None, args=()):
        """glyphdeck in a scratch folder whose default.txt holds default_txt (none when None);
        its start-up box is answered, so that the keypad window is up."""
        folder = self.scratch_folder()
        if default_txt is not None:
            with open(os.path.join(folder, "default.txt"), "w", encoding="utf-8") as f:
                f.write(default_txt)
        env = {"HOME": folder, "XDG_CONFIG_HOME": folder, **(extra_env or {})}
        with working_directory(folder):
            keypad = self.desk.start_keypad(program, 16, box_name, env, args=args)
        box = keypad.window
        for _ in range(5):  # a Return that comes before Qt routes keys to the box is lost
            self.desk.activate(box)
            time.sleep(0.2)
            self.desk.xdotool("key", "Return")
            try:
                wait_until(lambda: not self.desk.is_visible(box), timeout=2.0)
                break
            except DesktopError:
                continue
        keypad.window = self.desk.find_window(pid=keypad.process.pid, name="^GDC$")
        return keypad

    def press(self, keypad, combination):
        """Presses a combination and waits until the target has fetched the text. Ctrl goes up
        before Shift: xdotool's keys come from the same XTest device as the paste, so a Ctrl let
        go in the middle of the paste would take the paste's Ctrl away."""
        keys = combination.split("+")
        since = keypad.mark()
        self.desk.xdotool("keydown", *keys)
        time.sleep(HOLD)
        self.desk.xdotool("keyup", *reversed([k for k in keys if k != "shift"]))
        if "shift" in keys:
            self.desk.xdotool("keyup", "shift")
        keypad.wait_delivered(since)

    def press_behind_held_super(self, keypad, letters="csgu"):
        """Presses harfpad's letters while Super is held, and lets go of Super once the keypad
        has heard the last; gives the keypad's mark from before the presses."""
        since = keypad.mark()
        self.desk.xdotool("keydown", "super")
        self.desk.xdotool("key", *letters)
        keypad.process.wait_for_line(rf" hotkey pressed: Super \+ {letters[-1].upper()}$", since)
        self.desk.xdotool("keyup", "super")
        return since

    def type_into_new_target(self, presses):
        """presses: (keypad, combination) in order; gives back what a fresh target received."""
        target = self.desk.start_target()
        for keypad, combination in presses:
            self.press(keypad, combination)
        return target.finish()

    def assert_went_wrong(self, finish, right):
        """A negative control's end: finish() gives what the target received, which must not be
        right; or the target crashed on the fault (GTK 4, Debian 13's zenity, crashes in its
        reading of a clipboard replaced under it), which counts as seen."""
        try:
            arrived = finish()
        except TargetGone as gone:
            self.assertLess(gone.returncode, 0, f"{gone}: only a crash counts as the fault seen")
            return
        self.assertNotEqual(arrived, right)

    def probe(self, program):
        """Per hotkey of the program: "held" when another client could take it now."""
        out = self.desk.run([GRAB_PROBE, program])
        return [line.split(": ", 1)[1] for line in out.splitlines()]

    def clipboard(self, target="UTF8_STRING", check=True):
        """The clipboard's content as the target type, as a paste would fetch it."""
        return self.desk.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                             check=check)

    def clipboard_targets(self):
        return self.clipboard("TARGETS").split()

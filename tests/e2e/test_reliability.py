"""Deliveries under stress, end to end on a real X desktop: fast bursts of hotkeys, a held key's
auto-repeat, a target that goes away mid-delivery, a keypad killed outright, and both keypads at
once. What arrives in zenity is compared byte for byte; the figures go to stderr."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import wait_until  # noqa: E402
from keypads import KeypadTest  # noqa: E402

BURST = 100  # hotkey presses in a burst
BURST_GAP_MS = 20  # xdotool waits this twice per chord: about 20 presses a second
REPEAT_HOLD = 1.5  # seconds a hotkey is held down for auto-repeat

# glyphdeck's start-up file: keys 1 and 2 (Ctrl+1, Ctrl+Shift+1) type these.
GLYPHDECK_KEYS = ["â", "€"]
GLYPHDECK_FILE = "\n".join(["Reliability"] + GLYPHDECK_KEYS) + "\n"


def figure(text):
    print(f"\n  {text}", file=sys.stderr, flush=True)


class FastTypingTests(KeypadTest):
    AUTOREPEAT_DELAY_MS = 660  # the server's usual delay: held keys here are meant to repeat

    def test_a_burst_of_alternating_hotkeys_arrives_complete_and_in_order(self):
        harfpad = self.start_harfpad()
        glyphdeck = self.start_glyphdeck(GLYPHDECK_FILE)
        for name, keypad, combinations, texts in [
            ("harfpad", harfpad, ["super+c", "super+s"], ["ç", "ş"]),
            ("glyphdeck", glyphdeck, ["ctrl+1", "ctrl+shift+1"], GLYPHDECK_KEYS),
        ]:
            with self.subTest(program=name):
                self.burst(name, keypad, combinations, "".join(texts))

    def burst(self, name, keypad, combinations, texts):
        """BURST presses, cycling through the combinations, into a fresh target."""
        target = self.desk.start_target()
        since = keypad.mark()
        started = time.monotonic()
        # One xdotool for the whole burst, so that its pace is its own and not process starts.
        self.desk.run(["xdotool", "key", "--delay", str(BURST_GAP_MS),
                       *combinations * (BURST // len(combinations))], timeout=60)
        seconds = time.monotonic() - started
        wait_until(lambda: keypad.process.count_lines(r" clipboard fetched$", since) >= BURST,
                   what=f"{BURST} fetches of the clipboard")
        arrived = target.finish().decode("utf-8")
        expected = texts * (BURST // len(texts))
        pressed = keypad.process.count_lines(r" hotkey pressed: ", since)
        right = sum(1 for got, want in zip(arrived, expected) if got == want)
        figure(f"{name} burst: {BURST} presses in {seconds:.1f} s ({BURST / seconds:.0f}/s); "
               f"keypad saw {pressed}, target got {len(arrived)} characters, "
               f"{right} in place: {right}/{BURST} delivered")
        self.assertEqual(pressed, BURST)
        self.assertEqual(arrived, expected)

    def test_presses_queued_behind_a_held_super_come_out_in_order(self):
        keypad = self.start_harfpad()
        target = self.desk.start_target()
        since = self.press_behind_held_super(keypad)
        wait_until(lambda: keypad.process.count_lines(r" clipboard fetched$", since) >= 4,
                   what="four fetches of the clipboard")
        self.assertEqual(target.finish(), "çşğü".encode())

    def test_a_held_hotkey_types_once_per_auto_repeat(self):
        keypad = self.start_harfpad()
        target = self.desk.start_target()
        since = keypad.mark()
        # Xvfb repeats a key held through XTest as it does a real one (660 ms, then 25/s).
        self.desk.hold_keys("super+s", REPEAT_HOLD)
        keypad.process.wait_for_line(r" pasted$", since)
        pressed = keypad.process.count_lines(r" hotkey pressed: Super \+ S$", since)
        wait_until(lambda: keypad.process.count_lines(r" clipboard fetched$", since) >= pressed,
                   what=f"{pressed} fetches of the clipboard")
        arrived = target.finish().decode("utf-8")
        figure(f"auto-repeat: Super+S held {REPEAT_HOLD} s; keypad saw {pressed} presses, "
               f"target got {arrived.count('ş')}/{pressed}")
        self.assertGreaterEqual(pressed, 10, "the held key did not repeat")
        self.assertEqual(arrived, "ş" * pressed)
        # Nothing is left to deliver: no late paste can land anywhere else.
        self.assertEqual(keypad.process.count_lines(r" pasted$", since), pressed)


class FaultTests(KeypadTest):
    def test_a_target_that_exits_before_its_paste_leaves_the_keypad_working(self):
        keypad = self.start_harfpad()
        doomed = self.desk.start_target("Doomed")
        since = keypad.mark()
        # Super held: the text is on the clipboard, the paste waits for Super to go up. C goes
        # up at once, before it repeats.
        self.desk.xdotool("keydown", "super", "c")
        self.desk.xdotool("keyup", "c")
        keypad.process.wait_for_line(r" copied$", since)
        doomed.process.stop()
        self.desk.wait_unmanaged(doomed.window)
        self.desk.xdotool("keyup", "super")
        keypad.process.wait_for_line(r" pasted$", since)

        self.assertEqual(self.type_into_new_target([(keypad, "super+g")]), "ğ".encode())
        self.assertTrue(keypad.process.running())

    def test_queued_deliveries_never_spill_into_a_window_the_user_switched_to(self):
        # A long wait for the fetch keeps the presses queued while the user switches.
        keypad = self.start_harfpad(extra_env={"GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS": "3000"})
        # A window that ignores Ctrl+V: a message with nothing to paste into.
        deaf = self.desk.spawn("zenity", ["zenity", "--info", "--title=Deaf", "--text=Deaf"])
        self.desk.activate(self.desk.find_window(pid=deaf.pid, name="^Deaf$"))
        since = keypad.mark()
        self.desk.xdotool("key", "--delay", "40", *["super+c"] * 10)
        keypad.process.wait_for_line(r" pasted$", since)

        target = self.desk.start_target()  # the user clicks into another window
        wait_until(lambda: keypad.process.count_lines(r" (pasted|dropped: .*)$", since) == 10,
                   what="every press to be pasted or dropped")
        dropped = keypad.process.count_lines(r" dropped: its window is no longer active$", since)
        figure(f"ten presses into a message, then a switch: {dropped} dropped")
        self.assertGreater(dropped, 0)
        self.assertEqual(target.finish(), b"")

    def test_a_keypad_killed_outright_leaves_every_hotkey_to_a_new_instance(self):
        first = self.start_harfpad()
        self.assertEqual(self.probe("harfpad"), ["taken by another program"] * 12)
        os.kill(first.process.pid, signal.SIGKILL)
        self.assertEqual(first.process.wait_exit(), -signal.SIGKILL)
        # The server drops the grabs with the connection: nobody holds the combinations now.
        wait_until(lambda: self.probe("harfpad") == ["held"] * 12,
                   what="the killed keypad's grabs to go")

        second = self.start_harfpad()
        self.assertEqual(second.process.count_lines(r" hotkey .*: held$"), 12)
        self.assertEqual(self.type_into_new_target([(second, "super+shift+i")]), "İ".encode())

    def test_both_keypads_type_at_once_and_either_goes_on_alone(self):
        harfpad = self.start_harfpad()
        glyphdeck = self.start_glyphdeck(GLYPHDECK_FILE)
        both = [(harfpad, "super+c"), (glyphdeck, "ctrl+1"), (harfpad, "super+shift+s"),
                (glyphdeck, "ctrl+shift+1")]
        self.assertEqual(self.type_into_new_target(both),
                         ("ç" + GLYPHDECK_KEYS[0] + "Ş" + GLYPHDECK_KEYS[1]).encode())

        self.assertEqual(harfpad.close(), 0)
        self.assertEqual(self.probe("harfpad"), ["held"] * 12)
        self.assertEqual(self.probe("glyphdeck"), ["taken by another program"] * 16)
        self.assertEqual(self.type_into_new_target([(glyphdeck, "ctrl+shift+1")]),
                         GLYPHDECK_KEYS[1].encode())

        harfpad = self.start_harfpad()
        os.kill(glyphdeck.process.pid, signal.SIGKILL)
        glyphdeck.process.wait_exit()
        self.assertEqual(self.type_into_new_target([(harfpad, "super+o")]), "ö".encode())


class NegativeControlTests(KeypadTest):
    """Without keeping the clipboard until the target has fetched it, presses queued behind a
    held Super replace each other's text before it is pasted: the harness must see that. Tk and
    GTK 3 paste the last text four times."""

    def test_without_waiting_for_the_fetch_queued_presses_get_lost(self):
        keypad = self.start_harfpad(extra_env={"GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS": "0"})
        for toolkit in ("gtk", "tk"):
            with self.subTest(target=toolkit):
                target = self.desk.start_target(toolkit=toolkit)
                since = self.press_behind_held_super(keypad)
                wait_until(lambda: keypad.process.count_lines(r" pasted$", since) >= 4,
                           what="four pastes")
                time.sleep(1.0)  # whatever the target still fetches
                self.assert_went_wrong(target.finish, "çşğü".encode())


if __name__ == "__main__":
    unittest.main()

"""Bursts of deliveries while a real clipboard manager watches the clipboard, under CPU load:
the manager copies every new text the moment it appears, and that copy must not pass for the
target's paste. Harfpad alone, then harfpad and glyphdeck interleaved, into zenity; what arrives
is compared character for character; the figures go to stderr.

Two keypads take turns in the order of the presses: each announces its earliest press still to
deliver on the root window (_GLYPHDECK_PRESS_TURNS: window, X server time of that press, of the
latest press read), and a keypad with a later press waits for it. The turn tests announce a
stand-in keypad's earlier press with xprop."""

import os
import shutil
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import DesktopError, wait_until  # noqa: E402
from keypads import KeypadTest  # noqa: E402
from session_bus import start_session_bus  # noqa: E402
import history_manager  # noqa: E402

BURST = 60  # presses in a burst
BURST_GAP_MS = 25  # xdotool waits this twice per chord: 15 to 20 presses a second
LOAD_PROCESSES = 2  # busy loops beside the desktop, one per core of the test machine

GLYPHDECK_KEYS = ["â", "€"]  # keys 1 and 2 (Ctrl+1, Ctrl+Shift+1)
GLYPHDECK_FILE = "\n".join(["Managers"] + GLYPHDECK_KEYS) + "\n"

# Each manager as a user's session starts it; start_manager says which one is missing.
HISTORY_MANAGER = history_manager.name() or history_manager.NAMES[0]
MANAGERS = (HISTORY_MANAGER, "diodon")


def figure(text):
    print(f"\n  {text}", file=sys.stderr, flush=True)


class ManagerDesktopTest(KeypadTest):
    def setUp(self):
        super().setUp()
        start_session_bus(self.desk)  # diodon will not start without one
        for _ in range(LOAD_PROCESSES):
            self.desk.spawn("busy loop", [sys.executable, "-c", "while True: pass"])

    def start_manager(self, name, keypad):
        """The manager, once it has been seen copying a delivery of the keypad's."""
        if name == HISTORY_MANAGER:
            self.assertIsNotNone(history_manager.program(name), f"{name} is not installed")
            manager, _ = history_manager.start(self.desk, name, self.scratch_folder())
        else:
            self.assertIsNotNone(shutil.which(name), f"{name} is not installed")
            manager = self.desk.spawn(name, [name])
        target = self.desk.start_target("Warm-up")
        since = keypad.mark()
        # The manager may still be starting: it copies only texts that appear after that.
        wait_until(lambda: self.press_until_copied(keypad, since), timeout=30,
                   what=f"{name} to copy a delivery", interval=0.5)
        self.assertTrue(manager.running(), f"{name} exited: {manager.lines()}")
        target.finish()
        return manager

    def press_until_copied(self, keypad, since):
        self.press(keypad, "super+u")
        return keypad.process.count_lines(r" clipboard fetched by another program$", since)

    def burst(self, presses, expected, what):
        """One xdotool for the whole burst; presses are (keypad, combination) in order."""
        target = self.desk.start_target()
        keypads = {id(k): k for k, _ in presses}.values()
        since = {id(k): k.mark() for k in keypads}
        started = time.monotonic()
        self.desk.run(["xdotool", "key", "--delay", str(BURST_GAP_MS),
                       *(combination for _, combination in presses)], timeout=60)
        seconds = time.monotonic() - started

        def fetches():
            return sum(k.process.count_lines(r" clipboard fetched$", since[id(k)])
                       for k in keypads)
        try:  # what arrived decides: a fetch taken for the manager's leaves the count short
            wait_until(lambda: fetches() >= len(presses), timeout=30,
                       what=f"{len(presses)} fetches by the target")
        except DesktopError:
            figure(f"{what}: only {fetches()} of {len(presses)} fetches seen as the target's")
        arrived = target.finish().decode("utf-8")
        copied = sum(k.process.count_lines(r" clipboard fetched by another program$",
                                           since[id(k)]) for k in keypads)
        right = sum(1 for got, want in zip(arrived, expected) if got == want)
        figure(f"{what}: {len(presses)} presses in {seconds:.1f} s "
               f"({len(presses) / seconds:.0f}/s); the manager copied {copied}; target got "
               f"{len(arrived)} characters, {right}/{len(presses)} in place")
        return arrived

    def queued_behind_super(self, keypad):
        """Four presses while Super is held: each text goes onto the clipboard, where the
        manager copies it at once, long before its paste, which waits for Super to go up."""
        target = self.desk.start_target()
        since = self.press_behind_held_super(keypad)
        wait_until(lambda: keypad.process.count_lines(r" pasted$", since) >= 4,
                   what="four pastes")
        try:  # what arrived decides; a wrong paste may leave a fetch missing
            wait_until(lambda: keypad.process.count_lines(r" clipboard fetched$", since) >= 4,
                       what="four fetches by the target")
        except DesktopError:
            pass
        return target.finish().decode("utf-8")


class ClipboardManagerTests(ManagerDesktopTest):
    def test_bursts_arrive_exact_while_a_clipboard_manager_copies_each_text(self):
        harfpad = self.start_harfpad()
        alone = [(harfpad, "super+shift+s"), (harfpad, "super+c")]
        for name in MANAGERS:
            with self.subTest(manager=name):
                manager = self.start_manager(name, harfpad)
                self.assertEqual(self.queued_behind_super(harfpad), "çşğü")
                expected = "Şç" * (BURST // len(alone))
                self.assertEqual(self.burst(alone * (BURST // len(alone)), expected,
                                            f"{name}, harfpad alone"), expected)
                manager.stop()


class TwoKeypadTests(ManagerDesktopTest):
    """Chords 70 ms apart on two keypads: under load one keypad may handle its press before the
    other has even read an earlier one, or take the clipboard with a later time than the other's
    copy; or send its Ctrl+V while the other keypad's hotkey still holds the keyboard grabbed, or
    let go of the Ctrl of the other keypad's Ctrl+1 under way. Before the keypads took turns, about
    one burst in four went wrong; before the keys waited for the other's grab, about one in six
    lost a character."""

    def test_two_keypads_interleaved_arrive_in_order(self):
        harfpad = self.start_harfpad()
        glyphdeck = self.start_glyphdeck(GLYPHDECK_FILE)
        interleaved = [(harfpad, "super+c"), (glyphdeck, "ctrl+1"), (harfpad, "super+shift+s"),
                       (glyphdeck, "ctrl+shift+1")]
        for name in MANAGERS:
            with self.subTest(manager=name):
                manager = self.start_manager(name, harfpad)
                expected = "çâŞ€" * (BURST // len(interleaved))
                self.assertEqual(self.burst(interleaved * (BURST // len(interleaved)), expected,
                                            f"{name}, two keypads"), expected)
                manager.stop()



TURNS = "_GLYPHDECK_PRESS_TURNS"


class TurnDesktopTest(KeypadTest):
    def announce_earlier_press(self, window):
        """A stand-in keypad (its window: any window that exists) with a press earlier than
        any to come still to deliver: X server time 1, read at that time too."""
        self.desk.run(["xprop", "-root", "-f", TURNS, "32c", "-set", TURNS, f"{window},1,1"])

    def turn_entries(self):
        """The keypads' entries as (window, earliest press to deliver, latest press read)."""
        text = self.desk.xprop_root(TURNS)
        if "=" not in text:
            return []
        values = [int(v) for v in text.split("=", 1)[1].split(",")]
        return [tuple(values[i:i + 3]) for i in range(0, len(values) - 2, 3)]

    def withdraw_earlier_press(self):
        self.desk.run(["xprop", "-root", "-remove", TURNS])

    def press_while_another_keypad_has_an_earlier_press(self, harfpad, target):
        since = harfpad.mark()
        self.announce_earlier_press(target.window)
        self.desk.xdotool("key", "super+c")
        harfpad.process.wait_for_line(r" hotkey pressed: Super \+ C$", since)
        return since


    def press_while_glyphdeck_is_yet_to_read_its_earlier_press(self, harfpad_env):
        """glyphdeck's Ctrl+1, then harfpad's Super+C, glyphdeck held stopped meanwhile, as a
        busy machine may leave it: it reads its press only after harfpad has read its own."""
        harfpad = self.start_harfpad(extra_env=harfpad_env)
        glyphdeck = self.start_glyphdeck(GLYPHDECK_FILE)
        target = self.desk.start_target()
        since = {id(k): k.mark() for k in (harfpad, glyphdeck)}
        os.kill(glyphdeck.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, glyphdeck.process.pid, signal.SIGCONT)
        self.desk.xdotool("key", "ctrl+1")
        self.desk.xdotool("key", "super+c")
        return harfpad, glyphdeck, target, since


    def paste_while_glyphdeck_holds_the_keyboard(self, harfpad_env):
        """harfpad's Super+C waits for a stand-in keypad's earlier press; meanwhile Ctrl+1 goes
        down, and glyphdeck, held stopped as a busy machine may leave it, keeps the keyboard
        grabbed for as long as the 1 is down. Then harfpad's turn comes: keys sent now go to
        glyphdeck, not to the target."""
        harfpad = self.start_harfpad(extra_env=harfpad_env)
        glyphdeck = self.start_glyphdeck(GLYPHDECK_FILE)
        target = self.desk.start_target()
        since = {id(k): k.mark() for k in (harfpad, glyphdeck)}
        self.press_while_another_keypad_has_an_earlier_press(harfpad, target)
        harfpad.process.wait_for_line(r" waiting for another keypad's earlier press$",
                                      since[id(harfpad)])
        os.kill(glyphdeck.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, glyphdeck.process.pid, signal.SIGCONT)
        self.desk.xdotool("keydown", "ctrl+1")
        self.addCleanup(self.desk.xdotool, "keyup", "1", "ctrl", check=False)
        self.withdraw_earlier_press()
        return harfpad, glyphdeck, target, since


class KeypadTurnTests(TurnDesktopTest):
    def test_a_press_after_another_keypads_unread_one_waits_for_it(self):
        harfpad, glyphdeck, target, since = \
            self.press_while_glyphdeck_is_yet_to_read_its_earlier_press(
                {"GLYPHDECK_EARLIER_PRESS_TIMEOUT_MS": "6000"})  # two seconds for the unread one
        harfpad.process.wait_for_line(r" another program grabbed the keyboard before this press$",
                                      since[id(harfpad)])
        harfpad.process.wait_for_line(r" waiting for another keypad's earlier press$",
                                      since[id(harfpad)])
        os.kill(glyphdeck.process.pid, signal.SIGCONT)
        glyphdeck.wait_delivered(since[id(glyphdeck)])
        harfpad.wait_delivered(since[id(harfpad)])
        self.assertEqual(target.finish().decode("utf-8"), "âç")
        self.assertEqual(harfpad.process.count_lines(r" timed out$", since[id(harfpad)]), 0)

    def test_a_paste_waits_until_another_keypad_lets_the_keyboard_go(self):
        """Then, with the user's Ctrl still down, a second Ctrl+1: the paste left the Ctrl down,
        so it is glyphdeck's hotkey again and not a plain 1 in the target."""
        harfpad, glyphdeck, target, since = self.paste_while_glyphdeck_holds_the_keyboard(
            {"GLYPHDECK_KEYBOARD_GRAB_TIMEOUT_MS": "6000"})
        h, g = since[id(harfpad)], since[id(glyphdeck)]
        harfpad.process.wait_for_line(r" waiting for another program's keyboard grab to end$", h)
        time.sleep(0.3)  # nothing may be pasted while the grab lasts
        self.assertEqual(harfpad.process.count_lines(r" pasted$", h), 0)
        self.desk.xdotool("keyup", "1")  # the grab ends with its key
        harfpad.wait_delivered(h)
        self.assertEqual(harfpad.process.count_lines(r" another program's keyboard grab ended$",
                                                     h), 1)
        self.desk.xdotool("key", "1")
        self.desk.xdotool("keyup", "ctrl")
        os.kill(glyphdeck.process.pid, signal.SIGCONT)
        glyphdeck.process.wait_for_line(r" hotkey pressed: Ctrl \+ 1$", g)
        wait_until(lambda: glyphdeck.process.count_lines(r" clipboard fetched$", g) >= 2,
                   what="glyphdeck's two pastes fetched")
        self.assertEqual(target.finish().decode("utf-8"), "çââ")

    def test_a_keypad_alone_takes_no_turns_until_another_comes(self):
        """Alone, harfpad writes its entry when it starts and leaves it alone at each press;
        once glyphdeck has come, each press read is written."""
        harfpad = self.start_harfpad()
        self.desk.start_target()
        joined = self.turn_entries()
        self.assertEqual([entry[1:] for entry in joined], [(0, 0)])
        self.press(harfpad, "super+c")
        self.assertEqual(self.turn_entries(), joined)
        self.start_glyphdeck(GLYPHDECK_FILE)
        wait_until(lambda: len(self.turn_entries()) == 2, what="glyphdeck's entry")
        since = harfpad.mark()
        self.desk.xdotool("key", "super+c")
        harfpad.process.wait_for_line(r" hotkey pressed: Super \+ C$", since)
        wait_until(lambda: any(window == joined[0][0] and latest != 0
                               for window, _, latest in self.turn_entries()),
                   what="harfpad's press written")

    def test_a_later_press_waits_for_the_other_keypads_earlier_one(self):
        harfpad = self.start_harfpad()
        target = self.desk.start_target()
        since = self.press_while_another_keypad_has_an_earlier_press(harfpad, target)
        harfpad.process.wait_for_line(r" waiting for another keypad's earlier press$", since)
        time.sleep(0.3)  # nothing may come while the other press waits
        self.assertEqual(harfpad.process.count_lines(r" (copied|pasted)$", since), 0)
        self.withdraw_earlier_press()
        harfpad.wait_delivered(since)
        self.assertEqual(target.finish().decode("utf-8"), "ç")
        self.assertEqual(harfpad.process.count_lines(r" timed out$", since), 0)

    def test_a_copy_refused_for_its_time_is_made_again_before_the_paste(self):
        """The keypad copies on the event that ends its wait, before it has read that another
        program took the clipboard since: its copy carries an older time than the other's and
        the server refuses it. (Held stopped meanwhile, so that both events wait in its queue.)"""
        harfpad = self.start_harfpad()
        target = self.desk.start_target()
        since = self.press_while_another_keypad_has_an_earlier_press(harfpad, target)
        harfpad.process.wait_for_line(r" waiting for another keypad's earlier press$", since)
        os.kill(harfpad.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, harfpad.process.pid, signal.SIGCONT)
        self.withdraw_earlier_press()
        xclip = self.desk.spawn("xclip", ["sh", "-c", "printf other | xclip -selection clipboard"
                                                      " -quiet"])
        wait_until(lambda: self.clipboard(check=False) == "other",
                   what="xclip to own the clipboard")
        os.kill(harfpad.process.pid, signal.SIGCONT)
        harfpad.wait_delivered(since)
        self.assertEqual(target.finish().decode("utf-8"), "ç")
        self.assertEqual(harfpad.process.count_lines(r" copy refused for an earlier time$",
                                                     since), 1)
        self.assertEqual(harfpad.process.count_lines(r" copied again$", since), 1)
        xclip.stop()


class NegativeControlTests(ManagerDesktopTest):
    """With the keypad taking any fetch for the target's (here: not waiting for one at all),
    texts queued behind a held Super replace each other before they are pasted while diodon
    runs: the harness must see that."""

    def test_without_waiting_for_the_target_queued_presses_go_wrong(self):
        harfpad = self.start_harfpad(extra_env={"GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS": "0"})
        self.start_manager("diodon", harfpad)
        self.assert_went_wrong(lambda: self.queued_behind_super(harfpad), "çşğü")


class TurnNegativeControlTests(TurnDesktopTest):
    """Without waiting for another keypad's earlier press, the later one is pasted at once."""

    def test_without_turns_a_press_goes_before_another_keypads_unread_one(self):
        harfpad, glyphdeck, target, since = \
            self.press_while_glyphdeck_is_yet_to_read_its_earlier_press(
                {"GLYPHDECK_EARLIER_PRESS_TIMEOUT_MS": "0"})
        harfpad.wait_delivered(since[id(harfpad)])
        os.kill(glyphdeck.process.pid, signal.SIGCONT)
        glyphdeck.wait_delivered(since[id(glyphdeck)])
        self.assertEqual(target.finish().decode("utf-8"), "çâ")

    def test_without_the_grab_wait_the_paste_goes_to_the_keypad_holding_the_keyboard(self):
        harfpad, glyphdeck, target, since = self.paste_while_glyphdeck_holds_the_keyboard(
            {"GLYPHDECK_KEYBOARD_GRAB_TIMEOUT_MS": "0"})
        harfpad.process.wait_for_line(r" pasted$", since[id(harfpad)])
        self.desk.xdotool("keyup", "1", "ctrl")
        os.kill(glyphdeck.process.pid, signal.SIGCONT)
        glyphdeck.wait_delivered(since[id(glyphdeck)])
        self.assertEqual(target.finish().decode("utf-8"), "â")

    def test_without_turns_a_later_press_goes_first(self):
        harfpad = self.start_harfpad(extra_env={"GLYPHDECK_EARLIER_PRESS_TIMEOUT_MS": "0"})
        target = self.desk.start_target()
        since = self.press_while_another_keypad_has_an_earlier_press(harfpad, target)
        harfpad.wait_delivered(since)
        self.assertEqual(harfpad.process.count_lines(r" copied$", since), 1)
        self.withdraw_earlier_press()
        self.assertEqual(target.finish().decode("utf-8"), "ç")


if __name__ == "__main__":
    unittest.main()

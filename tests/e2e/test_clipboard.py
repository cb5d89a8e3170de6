"""Clipboard hygiene end to end: each delivery's text is offered with the mark that clipboard
managers honour to leave it out of their history, stays on the clipboard after the paste, and a
key without text pastes nothing rather than what the clipboard held before."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import wait_until  # noqa: E402
from keypads import TIMED_FETCH, KeypadTest  # noqa: E402

HINT = "x-kde-passwordManagerHint"
TEXT_TARGETS = ["UTF8_STRING", "text/plain;charset=utf-8", "text/plain"]
# Key 1 types ç; key 2 (Ctrl+Shift+1) has no text.
EMPTY_KEY_FILE = "Empty key\nç\n\n"


class ClipboardTests(KeypadTest):
    def another_program_copies(self, text):
        """xclip, in the foreground so that it is stopped with the desktop, owns the clipboard
        until someone else takes it."""
        path = os.path.join(self.scratch_folder(), "copied.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.desk.spawn("xclip", ["xclip", "-quiet", "-selection", "clipboard", path])
        wait_until(lambda: self.clipboard(check=False) == text, what="xclip to own the clipboard")

    def test_each_delivery_offers_its_text_marked_as_transient(self):
        keypad = self.start_harfpad()
        for combination, letter in [("super+c", "ç"), ("super+shift+s", "Ş")]:
            with self.subTest(combination=combination):
                self.assertEqual(self.type_into_new_target([(keypad, combination)]),
                                 letter.encode())
                # After the paste the clipboard still holds the text, and only that text.
                targets = self.clipboard_targets()
                for target in TEXT_TARGETS:
                    self.assertIn(target, targets)
                    self.assertEqual(self.clipboard(target), letter)
                self.assertIn(HINT, targets)
                self.assertEqual(self.clipboard(HINT), "secret")

        # Control: another program's copy carries no mark, and the keypad hears it took over.
        since = keypad.mark()
        self.another_program_copies("plain")
        self.assertNotIn(HINT, self.clipboard_targets())
        keypad.process.wait_for_line(r" clipboard taken over$", since)

    def test_a_fetch_made_for_an_earlier_clipboard_never_gets_the_new_text(self):
        # A target slow to fetch the previous paste names that paste's time in its request: the
        # keypad's next copy must not answer it, or its text would be pasted there twice.
        keypad = self.start_harfpad()
        self.assertEqual(self.type_into_new_target([(keypad, "super+c")]), "ç".encode())
        copied = int(self.clipboard("TIMESTAMP").split()[0])
        for target in TEXT_TARGETS + [HINT, "TARGETS"]:
            with self.subTest(target=target):
                fetch = lambda time: self.desk.run([TIMED_FETCH, target, str(time)]).strip()
                self.assertEqual(fetch(copied - 1), "refused")
                # Control: the same request at the copy's time, and at no stated time, is answered.
                for time in (copied, 0):
                    answer = fetch(time)
                    self.assertNotIn(answer, ("refused", "none"))
                    if target in TEXT_TARGETS:
                        self.assertEqual(bytes.fromhex(answer), "ç".encode())

    def test_a_hotkeys_copy_answers_every_target_it_offers(self):
        # A hotkey's copy is answered by the keypad itself, not by Qt: a target it offered and
        # then refused would leave a program that picked it with nothing to paste.
        keypad = self.start_harfpad()
        self.assertEqual(self.type_into_new_target([(keypad, "super+c")]), "ç".encode())
        targets = self.clipboard_targets()
        self.assertIn("TIMESTAMP", targets)
        for target in targets:
            with self.subTest(target=target):
                answer = self.desk.run([TIMED_FETCH, target, "0"]).strip()
                self.assertNotIn(answer, ("refused", "none"))

    def test_a_key_without_text_pastes_nothing_rather_than_the_earlier_clipboard(self):
        keypad = self.start_glyphdeck(EMPTY_KEY_FILE)
        self.another_program_copies("stale")
        # Control: a paste now brings in the stale text.
        stale = self.desk.start_target("Stale")
        self.desk.xdotool("key", "ctrl+v")
        self.assertEqual(stale.finish(), b"stale")

        self.assertEqual(self.type_into_new_target([(keypad, "ctrl+shift+1")]), b"")
        self.assertEqual(self.clipboard(), "")
        self.assertIn(HINT, self.clipboard_targets())
        # The keys with text go on as before.
        self.assertEqual(self.type_into_new_target([(keypad, "ctrl+1")]), "ç".encode())


if __name__ == "__main__":
    unittest.main()

"""What a screen reader gets from the keypads, read through the real accessibility stack
(AT-SPI): each key named by the characters it types, the hotkey as its description; and the
texts of the message boxes that only the front end shows: a language file that cannot be
loaded, the hotkey list of a keypad whose combinations other programs hold."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility import PUSH_BUTTON, Accessibility  # noqa: E402
from test_glyphdeck import GLYPHDECK, GRAB_PROBE, START_FILE, GlyphdeckTest, working_directory  # noqa: E402

HARFPAD = os.path.join(os.path.dirname(GLYPHDECK), "harfpad")
TAKEN = " (not available: taken by another program)"


class AccessibilityTest(GlyphdeckTest):
    def setUp(self):
        super().setUp()
        self.a11y = Accessibility(self.desk)

    def start_accessible_glyphdeck(self, box, expect_held=True, hotkeys=16):
        """Starts glyphdeck in the scratch folder, readable by screen readers, and gives it back
        with the first box it shows (the content box of default.txt, or an error) still up."""
        env = {"HOME": self.folder.name, "XDG_CONFIG_HOME": self.folder.name,
               **self.a11y.program_env}
        with working_directory(self.folder.name):
            return self.desk.start_keypad(GLYPHDECK, hotkeys, box, env, expect_held)

    def dismiss(self, keypad):
        """Closes the box that keypad.window is, and makes the keypad window keypad.window."""
        self.close_with(keypad.window, ["Return"])
        keypad.window = self.desk.find_window(pid=keypad.process.pid, name="^GDC$")

    def key(self, pid, name, description):
        return self.a11y.wait_for_object(pid, role=PUSH_BUTTON, name=name,
                                         description=description)


class KeyNameTests(AccessibilityTest):
    def test_keys_are_named_by_what_they_type(self):
        harfpad = self.desk.start_keypad(HARFPAD, 12, "^TR$", self.a11y.program_env)
        self.key(harfpad.process.pid, "ş  U+015F LATIN SMALL LETTER S WITH CEDILLA", "Super + S")
        self.key(harfpad.process.pid, "İ  U+0130 LATIN CAPITAL LETTER I WITH DOT ABOVE",
                 "Super + Shift + I")

        # glyphdeck's names come from the language file it loaded.
        self.write("default.txt", START_FILE)
        glyphdeck = self.start_accessible_glyphdeck(r"^default\.txt$")
        self.dismiss(glyphdeck)
        self.key(glyphdeck.process.pid, "ı  U+0131 LATIN SMALL LETTER DOTLESS I", "Ctrl + 3")
        self.key(glyphdeck.process.pid, "𝄞  U+1D11E MUSICAL SYMBOL G CLEF", "Ctrl + Shift + 8")


class LangFileMessageTests(AccessibilityTest):
    def test_a_folder_called_default_txt_is_reported_and_the_keypad_comes_up(self):
        os.mkdir(os.path.join(self.folder.name, "default.txt"))
        keypad = self.start_accessible_glyphdeck("^error$")
        self.assertEqual(self.a11y.message_box_text(keypad.process.pid, "error"),
                         "error : file default.txt cannot be read: it is a folder")
        self.dismiss(keypad)
        self.assertTrue(self.desk.is_visible(keypad.window))

    def test_a_file_that_is_not_utf8_is_reported_and_the_keys_still_type(self):
        self.write("default.txt", START_FILE)
        latin1 = os.path.join(self.folder.name, "latin 1.txt")
        with open(latin1, "wb") as f:
            f.write(b"x\r\nK\xf6ln\r\n")
        keypad = self.start_accessible_glyphdeck(r"^default\.txt$")
        self.dismiss(keypad)

        self.menu_shortcut(keypad, "ctrl+o")
        dialog = self.desk.find_window(pid=keypad.process.pid, name="^Open$")
        self.focus(dialog)
        self.desk.xdotool("type", "--delay", "10", latin1)
        self.desk.xdotool("key", "Return")
        self.assertEqual(self.a11y.message_box_text(keypad.process.pid, "error"),
                         f"error : file {latin1} is not UTF-8 text (invalid byte sequence at "
                         "byte offset 4); save it with UTF-8 encoding")
        self.answer(keypad, "^error$", ["Return"])

        self.key(keypad.process.pid, "ç  U+00E7 LATIN SMALL LETTER C WITH CEDILLA", "Ctrl + 1")
        self.assertEqual(self.type_with_hotkeys(keypad, ["ctrl+1", "ctrl+shift+1"]),
                         "çÇ".encode())


class ListHotkeysTests(AccessibilityTest):
    def hold(self, entry):
        """Another client takes one combination and keeps it while the test runs."""
        return self.desk.hold_combination(GRAB_PROBE, "glyphdeck", entry)

    def list_hotkeys(self, keypad):
        self.menu_shortcut(keypad, "ctrl+l")
        text = self.a11y.message_box_text(keypad.process.pid, "Hotkeys")
        self.answer(keypad, "^Hotkeys$", ["Return"])
        return text

    def test_lists_the_combinations_it_does_not_hold(self):
        # A second glyphdeck only shows the running one (one instance per session bus), so
        # other clients hold the combinations of the keys that have a text: 1, 2 and 4.
        self.write("default.txt", "Set\nç\nÇ\n\nĞ\n")
        holders = [self.hold(entry) for entry in (1, 2, 4)]
        keypad = self.start_accessible_glyphdeck(r"^default\.txt$", expect_held=False, hotkeys=3)
        self.dismiss(keypad)
        self.assertEqual(self.list_hotkeys(keypad),
                         f"ç - Ctrl + 1{TAKEN}\nÇ - Ctrl + Shift + 1{TAKEN}\n"
                         f"Ğ - Ctrl + Shift + 2{TAKEN}\n")
        self.assertEqual(keypad.close(), 0)
        for holder in holders:
            holder.stop()

        keypad = self.start_accessible_glyphdeck(r"^default\.txt$")
        self.dismiss(keypad)
        self.assertEqual(self.list_hotkeys(keypad),
                         "ç - Ctrl + 1\nÇ - Ctrl + Shift + 1\nĞ - Ctrl + Shift + 2\n")

if __name__ == "__main__":
    unittest.main()

"""The hotkeys on headless GNOME through the GlobalShortcuts portal, where the session's portal
has it (GNOME 48's): one session, the shortcuts bound once and kept by the portal for the next
run, each Activated signal a press that types the key's text into a native Wayland GTK field. The
stand-in portal plays GNOME's (it grants at once) and the user's key presses (its control
interface), since the real portal cannot run on a headless mutter. Where the portal lacks
GlobalShortcuts (Debian 12's), the hotkeys stay GNOME custom shortcuts and no portal binding is
made."""

import os
import subprocess
import time
import unittest

from test_gnome_keypads import HARFPAD_TEXTS, QUIET, GnomeTest
from wayland_desktop import GTK_PYTHON, HERE, STEP_TIMEOUT, DesktopError, wait_until

PORTAL_WAY = "ok, GNOME's GlobalShortcuts portal"
# harfpad's preferred triggers, in the XDG shortcuts form, by shortcut id.
HARFPAD_TRIGGERS = " ".join(
    f"key-{2 * i + 1}=LOGO+{c} key-{2 * i + 2}=SHIFT+LOGO+{c}" for i, c in enumerate("cgious"))


class PortalShortcutsTest(GnomeTest):
    def start_portal(self, global_shortcuts=True):
        argv = [GTK_PYTHON, os.path.join(HERE, "fake_portal.py"), "2"]
        if global_shortcuts:
            argv.append("--global-shortcuts")
        self.portal = self.desk.spawn_lines("fake_portal", argv)
        self.portal.wait_for_out("^ready$")
        return self.portal

    def portal_lines(self, prefix):
        return [l for l in self.portal.out_lines() if l.startswith(prefix)]

    def press_shortcuts(self, app, *keys, method="Press"):
        """The user's presses of the portal's shortcuts for keys, as the portal reports them."""
        args = [f"string:{app}"]
        if method == "Press":
            args.append("array:string:" + ",".join(f"key-{k}" for k in keys))
        else:
            args.append(f"string:key-{keys[0]}")
        subprocess.run(["dbus-send", "--session", "--print-reply",
                        "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                        f"org.glyphdeck.test.FakePortal.{method}", *args],
                       env=self.desk.env, check=True, capture_output=True, timeout=STEP_TIMEOUT)

    def start_bound_harfpad(self):
        """harfpad's first run beside the portal: the remote desktop's question explained and
        answered, then the shortcuts bound."""
        keypad = self.start_keypad(offer=True)
        self.answer_box(keypad, "^harfpad$", r"remote desktop: started \(portal\)")
        keypad.wait_for_line(r"global shortcuts: bound$")
        return keypad

    def check_lines(self, program=None):
        check = self.run_program("--check-hotkeys", program=program)
        return check.returncode, check.stdout.decode().splitlines()


class GlobalShortcutPressTests(PortalShortcutsTest):
    def test_activated_shortcuts_type_exact_text_in_order(self):
        """Two presses, then a burst of all twelve shortcuts sent back to back: each Activated
        signal is one hotkey press of the running keypad (no --press process), the text exact
        and in order; a shortcut held (Activated alone) types once, its release nothing."""
        self.start_portal()
        keypad = self.start_bound_harfpad()
        self.assertEqual(self.portal_lines("bind "), ["bind harfpad " + HARFPAD_TRIGGERS])
        target = self.start_target()
        start = len(keypad.lines())
        expected = ""
        for key in (1, 12):
            self.press_shortcuts("harfpad", key)
            expected += HARFPAD_TEXTS[key]
            self.assertEqual(target.wait_text(expected), expected)
        burst = [2, 11, 1, 12, 3, 4, 5, 6, 7, 8, 9, 10]
        self.press_shortcuts("harfpad", *burst)
        expected += "".join(HARFPAD_TEXTS[k] for k in burst)
        self.assertEqual(target.wait_text(expected), expected)
        self.press_shortcuts("harfpad", 3, method="Activate")
        expected += HARFPAD_TEXTS[3]
        self.assertEqual(target.wait_text(expected), expected)
        self.press_shortcuts("harfpad", 3, method="Deactivate")
        time.sleep(QUIET)
        self.assertEqual(target.text(), expected)
        lines = keypad.lines()[start:]
        self.assertEqual(sum("hotkey pressed: " in l for l in lines), 15)
        self.assertEqual(sum(l.endswith(" pasted") for l in lines), 15)

    def test_glyphdeck_types_two_characters_and_one_beyond_the_basic_plane(self):
        """glyphdeck's Ctrl+8 and Ctrl+Shift+8 (keys 15 and 16: "₺€" and U+1D11E) and Ctrl+5
        (key 9), bound through the portal with their own triggers."""
        self.start_portal()
        keypad = self.spawn_glyphdeck(skip_offer=False)
        self.answer_start_boxes(keypad)
        keypad.wait_for_line(r"global shortcuts: bound$")
        binds = self.portal_lines("bind glyphdeck ")
        self.assertEqual(len(binds), 1)
        self.assertIn(" key-1=CTRL+1 key-2=CTRL+SHIFT+1 ", binds[0])
        self.assertTrue(binds[0].endswith(" key-15=CTRL+8 key-16=CTRL+SHIFT+8"), binds[0])
        target = self.start_target()
        self.press_shortcuts("glyphdeck", 16, 15, 9)
        self.assertEqual(target.wait_text("𝄞₺€ş"), "𝄞₺€ş")
        self.assertEqual(target.text().encode("utf-8"), "𝄞₺€ş".encode("utf-8"))

    def answer_start_boxes(self, keypad):
        """glyphdeck's boxes at its start, what default.txt holds and why GNOME asks about
        typing, each brought to the front and answered with Return as the user would: mutter
        43 and 48 map and focus them in different orders."""
        def visible(name):
            return self.desk.x11("xdotool", "search", "--onlyvisible", "--name", name,
                                 check=False).split()

        def over():
            return (any("remote desktop: started (portal)" in l for l in keypad.lines())
                    and not visible(r"^default\.txt$"))

        wait_until(lambda: visible(r"^default\.txt$"), what="the default.txt box")
        for _ in range(8):
            for box in visible(r"^default\.txt$") + visible("^Glyphdeck International Version$"):
                self.desk.x11("xdotool", "windowactivate", "--sync", box, check=False)
                self.keys.tap("Return")
            try:
                return wait_until(over, timeout=2, what="glyphdeck's start-up boxes answered")
            except DesktopError:
                pass
        wait_until(over, what="glyphdeck's start-up boxes answered")


class GlobalShortcutBindingTests(PortalShortcutsTest):
    def test_bound_once_across_two_starts_and_the_check_names_the_portal(self):
        self.start_portal()
        # Before any run: the portal holds nothing for harfpad yet.
        status, lines = self.check_lines()
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 13)
        self.assertEqual(lines[1], "Super + C: not bound through GNOME's GlobalShortcuts portal "
                                   "yet (harfpad asks when it starts)")
        self.assertEqual(self.portal_lines("bind"), [])

        keypad = self.start_bound_harfpad()
        self.assertEqual(self.portal_lines("shortcut consent"), ["shortcut consent 1"])
        self.assertIn("registered harfpad", self.portal.out_lines())
        # No custom shortcut was offered or written.
        self.assertFalse(os.path.exists(os.path.join(self.config, "harfpad",
                                                     "gnome-shortcuts-offered")))
        self.assertFalse(os.path.exists(os.path.join(self.config, "glib-2.0")))
        status, lines = self.check_lines()
        self.assertEqual(lines[0], "Typing: Ctrl+V through GNOME's RemoteDesktop portal "
                                   f"{self.keys_phrase()}, the text on the remote desktop "
                                   "session's clipboard")
        self.assertEqual(lines[1:], [
            f"{combination}: {PORTAL_WAY}" for c in "CGIOUS"
            for combination in (f"Super + {c}", f"Super + Shift + {c}")])
        self.assertEqual(status, 0)

        # The next run lists what the portal kept: nothing is bound or asked again.
        keypad.stop()
        keypad = self.start_keypad(offer=True)
        keypad.wait_for_line(r"remote desktop: started \(portal\)")
        keypad.wait_for_line(r"global shortcuts: 12 of 12 kept by the portal")
        self.assertEqual(len(self.portal_lines("bind ")), 1)
        self.assertEqual(self.portal_lines("shortcut consent"), ["shortcut consent 1"])
        self.assertFalse([l for l in keypad.lines() if "global shortcuts: binding" in l])
        target = self.start_target()
        self.press_shortcuts("harfpad", 11, 6)
        self.assertEqual(target.wait_text("şİ"), "şİ")

        # The user removes Super+S in Settings: the keypad hears it, the check says so.
        start = len(keypad.lines())
        self.press_shortcuts("harfpad", 11, method="Unbind")
        removed = "not held by GNOME's GlobalShortcuts portal: not allowed, or removed in Settings"
        keypad.wait_for_line(r"hotkey Super \+ S: refused, " + removed, start)
        self.assertFalse([l for l in keypad.lines()[start:] if "Super + Shift + S: refused" in l])
        status, lines = self.check_lines()
        self.assertEqual(status, 1)
        self.assertEqual(lines[11:], ["Super + S: not bound through GNOME's GlobalShortcuts "
                                      "portal yet (harfpad asks when it starts)",
                                      f"Super + Shift + S: {PORTAL_WAY}"])


class GlobalShortcutNegativeControlTests(PortalShortcutsTest):
    def test_a_portal_without_global_shortcuts_leaves_them_to_gnome_custom_shortcuts(self):
        """Debian 12's kind of portal: the hotkeys are GNOME custom shortcuts, the check says
        so, and the portal is asked for no shortcut session at all."""
        self.start_portal(global_shortcuts=False)
        keypad = self.start_keypad()
        keypad.wait_for_line(r"hotkeys: GNOME custom shortcuts \(the portal has no global "
                             r"shortcuts\)")
        self.answer_box(keypad, "^harfpad$", r"remote desktop: started \(portal\)")
        status, lines = self.check_lines()
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 13)
        for line in lines[1:]:
            self.assertTrue(line.endswith(": no GNOME keyboard shortcut for it yet (harfpad "
                                          "offers to create them when it starts)"), line)
        self.assertFalse([l for l in keypad.lines() if "global shortcuts:" in l])
        self.assertEqual(self.portal_lines("bind"), [])
        # A custom shortcut's command still types, through the remote desktop.
        target = self.start_target()
        self.press(4)
        self.assertEqual(target.wait_text("Ğ"), "Ğ")
        with self.assertRaises(subprocess.CalledProcessError):
            self.press_shortcuts("harfpad", 4)


if __name__ == "__main__":
    unittest.main()

"""The tray icon on a StatusNotifier host, xfce4-panel's tray: the panel keeps the right click
for a menu, so the keypad's icon carries "Show" and "Hide" there, drawn and chosen in the
panel. (On trayer, an XEmbed host, the right click itself hides: test_harfpad.TrayTests.)"""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, wait_until  # noqa: E402
from xfce_panel import (bus_call, drawn_icon_centre, drawn_menu, start_xfce_panel,  # noqa: E402
                        statusnotifier_items)

BIN = os.environ.get("GD_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
HARFPAD = os.path.join(BIN, "harfpad")


class PanelTest(unittest.TestCase):
    """harfpad started on a desktop whose tray is xfce4-panel's, after the panel is up."""

    KEYPAD_ENV = None

    def setUp(self):
        self.desk = Desktop(tray=False)
        self.desk.__enter__()
        self.addCleanup(self.desk.stop)
        self.panel = start_xfce_panel(self.desk)
        self.keypad = self.desk.start_keypad(HARFPAD, 12, "^TR$", extra_env=self.KEYPAD_ENV)
        self.icon = drawn_icon_centre(self.desk, self.panel)

    def item(self):
        return wait_until(lambda: statusnotifier_items(self.desk),
                          what="the keypad's icon to be registered with the panel")[0]

    def menu_labels(self):
        """The labels of the menu the icon offers the panel, in order (com.canonical.dbusmenu)."""
        service, path = self.item().split("/", 1)
        path = re.search(r'"Menu"\s+variant\s+object path "([^"]+)"', bus_call(
            self.desk, service, "/" + path,
            "org.freedesktop.DBus.Properties.GetAll", "string:org.kde.StatusNotifierItem"))
        if not path:
            return []
        layout = bus_call(self.desk, service, path.group(1), "com.canonical.dbusmenu.GetLayout",
                          "int32:0", "int32:-1", "array:string:label")
        return re.findall(r'string "label"\s+variant\s+string "([^"]*)"', layout)

    def open_menu(self):
        """Right-clicks the icon in the panel and waits until the panel has drawn the menu."""
        self.assertIsNone(drawn_menu(self.desk, self.panel))
        self.desk.click(self.panel, *self.icon, button=3)
        return wait_until(lambda: drawn_menu(self.desk, self.panel), what="the icon's menu")

    def choose(self, downs):
        """Picks the menu's item that many steps down, as with the keyboard, and waits until the
        menu is gone."""
        self.desk.xdotool("key", *(["Down"] * downs), "Return")
        wait_until(lambda: drawn_menu(self.desk, self.panel) is None, what="the menu to close")

    def wait_hidden(self):
        wait_until(lambda: not self.desk.is_visible(self.keypad.window), what="the keypad to hide")
        # Nothing of the program is left on the screen but, where it docked a window of its own,
        # the icon inside the panel.
        px, py, pw, ph = self.desk.geometry(self.panel)
        for window in self.desk.visible_windows(pid=self.keypad.process.pid):
            x, y, w, h = self.desk.geometry(window)
            self.assertTrue(px <= x and x + w <= px + pw and py <= y and y + h <= py + ph,
                            f"window {window:#x} at {(x, y, w, h)} is outside the panel")

    def wait_shown(self):
        wait_until(lambda: self.desk.is_visible(self.keypad.window), what="the keypad to show")


class StatusNotifierTrayTests(PanelTest):
    def test_the_icons_menu_hides_and_shows_the_keypad_and_a_left_click_shows(self):
        self.assertEqual(self.menu_labels(), ["Show", "Hide"])

        self.open_menu()
        self.choose(2)  # Hide
        self.wait_hidden()
        # Hidden to the tray, the hotkeys still type.
        target = self.desk.start_target()
        since = self.keypad.mark()
        self.desk.hold_keys("super+u", 0.3)
        self.keypad.wait_delivered(since)
        self.assertEqual(target.finish(), "ü".encode())

        self.open_menu()
        self.choose(1)  # Show
        self.wait_shown()

        self.open_menu()
        self.choose(2)
        self.wait_hidden()
        self.desk.click(self.panel, *self.icon, button=1)
        self.wait_shown()


class EmbeddedInThePanelTests(PanelTest):
    """A keypad that cannot reach the session bus docks through XEmbed, which the panel's tray
    hosts as well: as Qt, it takes the host for one that hands the right click over, so there
    is no menu and the right click hides."""

    KEYPAD_ENV = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"}

    def test_the_right_click_hides_and_no_menu_opens(self):
        self.assertEqual(statusnotifier_items(self.desk), [])
        self.desk.click(self.panel, *self.icon, button=3)
        self.wait_hidden()
        self.assertIsNone(drawn_menu(self.desk, self.panel))
        self.desk.click(self.panel, *self.icon, button=1)
        self.wait_shown()


class NegativeControlTests(PanelTest):
    """The menu opening is not what hides: closed without a choice, the keypad stays."""

    def test_a_menu_closed_without_a_choice_leaves_the_keypad_up(self):
        self.open_menu()
        self.desk.xdotool("key", "Escape")
        wait_until(lambda: drawn_menu(self.desk, self.panel) is None, what="the menu to close")
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            self.assertTrue(self.desk.is_visible(self.keypad.window))
            time.sleep(0.05)


if __name__ == "__main__":
    unittest.main()

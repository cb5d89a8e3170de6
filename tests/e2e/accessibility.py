"""What a screen reader learns from the programs on a test desktop, through the real
accessibility stack: a session bus of our own, the AT-SPI bus launcher and registry beside it,
and Qt's AT-SPI bridge in the program.

    with Desktop() as desk:
        a11y = Accessibility(desk)         # before the program starts
        keypad = desk.start_keypad(program, 12, "^TR$", a11y.program_env)
        button = a11y.wait_for_object(keypad.process.pid, role=PUSH_BUTTON, name="ş  U+015F ...")

The session bus reads no service files, so nothing is started behind our back: the launcher
and the registry are started here and stopped with the desktop, like every other process.
Needs dbus-daemon and dbus-send, at-spi2-core, and Debian's python3 with python3-gi and
gir1.2-atspi-2.0, which reads the tree (tests/e2e/atspi_tree.py).
"""

import json
import os
import subprocess

from desktop import DesktopError, wait_until
from session_bus import start_session_bus

ATSPI_PYTHON = "/usr/bin/python3"  # Debian's interpreter: the one with the AT-SPI bindings
ATSPI_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
LIBEXEC = "/usr/libexec"

# AT-SPI's role numbers (AtspiRole), the same in every release; the names libatspi gives them
# are not (Debian 13's calls a push button "button").
ALERT, DIALOG, LABEL, PUSH_BUTTON = 2, 16, 29, 43


class Accessibility:
    # Qt talks to the accessibility bus only when asked to.
    program_env = {"QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def __init__(self, desktop):
        self.desktop = desktop
        start_session_bus(desktop)

        desktop.spawn("at-spi-bus-launcher", [f"{LIBEXEC}/at-spi-bus-launcher",
                                              "--launch-immediately", "--a11y=1"])
        reply = wait_until(lambda: self._send("--session", "org.a11y.Bus", "/org/a11y/bus",
                                              "org.a11y.Bus.GetAddress"),
                           what="the accessibility bus")
        address = reply.split('string "', 1)[1].split('"', 1)[0]
        desktop.spawn("at-spi2-registryd", [f"{LIBEXEC}/at-spi2-registryd"])
        wait_until(lambda: "boolean true" in self._send(
            f"--bus={address}", "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.atspi.Registry"),
            what="the accessibility registry")

    def _send(self, bus, destination, path, method, *args):
        result = subprocess.run(["dbus-send", bus, "--print-reply", f"--dest={destination}",
                                 path, method, *args], env=self.desktop.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=5)
        return result.stdout.decode() if result.returncode == 0 else ""

    def objects(self, pid):
        """The accessible objects of the process's windows, in document order."""
        result = subprocess.run([ATSPI_PYTHON, ATSPI_TREE, str(pid)], env=self.desktop.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        if result.returncode != 0:
            raise DesktopError(f"atspi_tree.py failed: {result.stderr.decode()[-2000:]}")
        return [o for application in json.loads(result.stdout) for o in application["objects"]]

    def wait_for_object(self, pid, what=None, **wanted):
        """Waits until the process shows an object with the wanted role, name and description."""
        def found():
            for o in self.objects(pid):
                if all(o[key] == value for key, value in wanted.items()):
                    return o
            return None
        return wait_until(found, what=what or f"an accessible object {wanted} of process {pid}",
                          interval=0.2)

    def message_box_text(self, pid, caption):
        """The text of the process's message box titled caption, once it is up."""
        def text():
            objects = self.objects(pid)
            for i, o in enumerate(objects):
                if o["role"] not in (ALERT, DIALOG) or o["name"] != caption:
                    continue
                for inside in objects[i + 1:]:
                    if inside["depth"] <= o["depth"]:
                        break
                    if inside["role"] == LABEL and inside["name"]:
                        return inside["name"]
            return None
        return wait_until(text, what=f'a message box "{caption}" of process {pid}', interval=0.2)

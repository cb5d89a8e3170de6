"""A throw-away headless GNOME compositor for end-to-end tests: mutter 43 with a virtual
monitor and XWayland, run as an unprivileged user with a private 0700 XDG_RUNTIME_DIR and a
session bus of its own, where its RemoteDesktop interface lives.

    with MutterDesktop() as desk:
        keys = desk.start_user_keyboard()   # the seat's keyboard (a RemoteDesktop session)
        ...                                 # the keypad, then the target, which takes the focus
        target = desk.start_target()        # a native Wayland GTK 3 field
        assert target.wait_text("ç") == "ç"

desk.env reaches the compositor (WAYLAND_DISPLAY), XWayland (DISPLAY, XAUTHORITY) and the bus.
Every process started is recorded and exactly those are stopped; every step polls under a
timeout. Needs mutter, xwayland and Debian's python3 with GTK 3 and dbus.
"""

import glob
import os
import re
import shutil
import subprocess

from wayland_desktop import GTK_PYTHON, HERE, GtkTarget, HeadlessCompositor, UserKeyboard
from desktop import STEP_TIMEOUT, DesktopError, Process, wait_until  # noqa: E402


class MutterKeyboard(UserKeyboard):
    """The user's keyboard: mutter's own RemoteDesktop, one session for the whole test."""

    def __init__(self, desktop):
        self.process = desktop.spawn_lines(
            "mutter_keyboard", [GTK_PYTHON, os.path.join(HERE, "mutter_keyboard.py")], stdin=True)
        self.process.wait_for_out("^ready$")


class MutterDesktop(HeadlessCompositor):
    prefix = "gd-mutter-"

    def __init__(self, size="1280x800", xwayland=True, settings=None):
        """settings: mutter's GSettings that differ from their defaults, by schema path and key,
        each value in GVariant text ({"org/gnome/mutter": {"overlay-key": "''"}})."""
        super().__init__()
        self.size = size
        self.xwayland = xwayland
        self.settings = settings

    def start(self):
        for tool in ("mutter", "Xwayland", "dbus-daemon"):
            if not shutil.which(tool):
                raise DesktopError(f"{tool} is not installed (scripts/setup.sh)")
        runtime = self.make_runtime(self.make_folder())
        self.bus_address = self.start_bus()
        self.env = self.session_env(self.tmp, runtime, self.bus_address)
        # Settings in memory (no dconf service on this bus), or in a key file of the test's.
        compositor_env = dict(self.env, GSETTINGS_BACKEND="memory")
        if self.settings:
            config = os.path.join(self.tmp, "mutter-config")
            os.makedirs(os.path.join(config, "glib-2.0", "settings"))
            with open(os.path.join(config, "glib-2.0", "settings", "keyfile"), "w") as f:
                for path, keys in self.settings.items():
                    f.write(f"[{path}]\n" + "".join(f"{k}={v}\n" for k, v in keys.items()))
            compositor_env.update(GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=config)
        self.mutter = Process("mutter", self.drop + ["mutter", "--headless", "--wayland",
                                                "--virtual-monitor", self.size] +
                              ([] if self.xwayland else ["--no-x11"]), compositor_env)
        self.processes.append(self.mutter)

        def announced(pattern):
            def found():
                if not self.mutter.running():
                    raise DesktopError(f"mutter exited: {self.mutter.lines()[-5:]}")
                for line in self.mutter.lines():
                    match = re.search(pattern, line)
                    if match:
                        return match.group(1)
                return None
            return found

        display = wait_until(announced(r"Using Wayland display name '([^']+)'"),
                             what="mutter's Wayland display")
        self.env["WAYLAND_DISPLAY"] = display
        wait_until(lambda: os.path.exists(os.path.join(runtime, display)),
                   what="mutter's Wayland socket")
        wait_until(lambda: self.bus_has("org.gnome.Mutter.RemoteDesktop"),
                   what="mutter's RemoteDesktop on the session bus")
        if not self.xwayland:
            return
        self.env["DISPLAY"] = wait_until(announced(r"Using public X11 display (:\d+)"),
                                         what="mutter's XWayland display")
        auth = wait_until(lambda: glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*")),
                          what="XWayland's authority file")
        self.env["XAUTHORITY"] = auth[0]
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True,
                                          timeout=STEP_TIMEOUT).returncode == 0,
                   what="XWayland to answer")

    def start_user_keyboard(self):
        return MutterKeyboard(self)

    def start_target(self, title="Target", backend="wayland", focused=True):
        return GtkTarget(self, title, backend, focused)

    def x11(self, *argv, check=True):
        """Runs an X11 tool on XWayland; its stdout."""
        result = subprocess.run(list(argv), env=self.env, capture_output=True,
                                timeout=STEP_TIMEOUT)
        if check and result.returncode != 0:
            raise DesktopError(f"{argv}: {result.stderr!r}")
        return result.stdout.decode("utf-8", "replace")

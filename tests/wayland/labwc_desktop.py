"""A throw-away headless labwc for end-to-end tests, run as an unprivileged user with a private
0700 XDG_RUNTIME_DIR as sway is (wayland_desktop.py), from a configuration folder of its own:
an rc.xml made of the given keybinds and window rules, or none (labwc's own defaults).

    with LabwcDesktop(keyboard='<keybind key="W-c">...</keybind>') as desk:
        keys = desk.start_user_keyboard()
        target = desk.start_target()

labwc has no IPC: the keypads' windows are placed by a window rule (no decoration, at 0,0) so
that a click lands where the keypad's form puts a key. Needs labwc and Debian's python3 with
GTK 3 (python3-gi).
"""

import os
import re
import shutil
import time

from wayland_desktop import (DesktopError, GtkTarget, HeadlessCompositor, Process, UserKeyboard,
                             bin_path, wait_until)

X11_DISPLAY_TRIES = 4
X11_DISPLAY_PAUSE = 2  # seconds between them

# The keypads' windows without a title bar, at the output's corner, where a click finds their
# keys from the form alone.
KEYPAD_RULES = "".join(
    f'<windowRule identifier="{app_id}" serverDecoration="no">'
    '<action name="MoveTo" x="0" y="0"/></windowRule>' for app_id in ("harfpad", "glyphdeck"))


class LabwcDesktop(HeadlessCompositor):
    prefix = "gd-labwc-"

    def __init__(self, keyboard=None):
        """keyboard: the inside of rc.xml's <keyboard> (its keybinds; labwc's default bindings,
        Alt+Tab among them, come only where it has none), or None for labwc's defaults."""
        super().__init__()
        self.keyboard = keyboard

    def start(self):
        if not shutil.which("labwc"):
            raise DesktopError("labwc is not installed (scripts/setup.sh)")
        runtime = self.make_runtime(self.make_folder())
        bus_address = self.start_bus()
        config = os.path.join(self.tmp, "labwc")
        os.mkdir(config)
        keyboard = "" if self.keyboard is None else f"<keyboard>{self.keyboard}</keyboard>"
        with open(os.path.join(config, "rc.xml"), "w") as f:
            f.write(f"<labwc_config>{keyboard}<windowRules>{KEYPAD_RULES}</windowRules>"
                    "</labwc_config>\n")
        os.chmod(config, 0o755)
        os.chmod(os.path.join(config, "rc.xml"), 0o644)
        self.env = self.session_env(self.tmp, runtime, bus_address)
        # As labwc tells the programs of its session; the keypads here are the test's children.
        self.env["XDG_CURRENT_DESKTOP"] = "labwc:wlroots"
        # A binding's Execute runs the keypad of this build.
        bin_dir = os.path.abspath(os.path.dirname(bin_path("harfpad")))
        compositor_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                              WLR_RENDERER="pixman", PATH=bin_dir + ":" + self.env["PATH"])
        # labwc ends at start where it finds none of X11's displays 0 to 32 free for XWayland,
        # which the X servers of tests run beside it may hold for a moment: it is started again,
        # a few times.
        for attempt in range(1, X11_DISPLAY_TRIES + 1):
            self.labwc = Process("labwc", self.drop + ["labwc", "-C", config], compositor_env)
            self.processes.append(self.labwc)

            def socket():
                if not self.labwc.running():
                    raise DesktopError(f"labwc exited: {self.labwc.lines()[-5:]}")
                return next((n for n in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", n)),
                            None)

            try:
                self.env["WAYLAND_DISPLAY"] = wait_until(socket, what="labwc's socket")
                return
            except DesktopError:
                displays_taken = any("xwayland/sockets" in line for line in self.labwc.lines())
                if self.labwc.running() or not displays_taken or attempt == X11_DISPLAY_TRIES:
                    raise
            for stale in os.listdir(runtime):  # the socket the labwc that ended may have left
                if re.fullmatch(r"wayland-\d+(\.lock)?", stale):
                    os.unlink(os.path.join(runtime, stale))
            time.sleep(X11_DISPLAY_PAUSE)

    def start_user_keyboard(self):
        return UserKeyboard(self)

    def start_target(self, title="Target"):
        return GtkTarget(self, title)

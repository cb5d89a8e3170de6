"""A throw-away headless Wayland desktop for end-to-end tests: sway with its headless wlroots
backend, run as an unprivileged user (sway refuses root) with a private 0700 XDG_RUNTIME_DIR.

    with WaylandDesktop() as desk:
        keys = desk.start_user_keyboard()   # the seat's keyboard, for the whole test
        target = desk.start_target()        # a native GTK text field, focused
        ...
        assert target.wait_text("ç") == "ç"

Every process started is recorded and exactly those are stopped; every step waits by polling
under a timeout. Needs sway, swaymsg and Debian's python3 with GTK 3 (python3-gi).
"""

import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import STEP_TIMEOUT, DesktopError, Process, wait_until  # noqa: E402
from session_bus import session_bus_config  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GTK_PYTHON = "/usr/bin/python3"  # Debian's interpreter: the one with the GTK bindings
UNPRIVILEGED_USER = os.environ.get("GD_WAYLAND_USER", "nobody")


def check_hotkeys(desk, program, env=None):
    """program --check-hotkeys on desk, with env added to desk's; the finished process."""
    return subprocess.run([program, "--check-hotkeys"], env=dict(desk.env, **(env or {})),
                          capture_output=True, timeout=STEP_TIMEOUT)


def bin_path(name):
    return os.path.join(os.environ.get("GD_BIN_DIR", "build/bin"), name)


class LineProcess(Process):
    """A process whose stdout lines are kept too, with an index to wait from."""

    def __init__(self, name, argv, env, stdin=False):
        self.name = name
        self.argv = argv
        self.popen = subprocess.Popen(
            argv,
            env=env,
            stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
        self.pid = self.popen.pid
        self._lines = []
        self._out = []
        self._lock = threading.Lock()
        self._out_added = threading.Condition(self._lock)
        self._reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._reader.start()
        self._out_reader = threading.Thread(target=self._read_stdout, daemon=True)
        self._out_reader.start()

    def _read_stdout(self):
        for raw in self.popen.stdout:
            with self._lock:
                self._out.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self._out_added.notify_all()

    def out_lines(self):
        with self._lock:
            return list(self._out)

    def wait_out_line(self, predicate, start, deadline):
        """The first stdout line from index start on that predicate accepts, or None once the
        time.monotonic() deadline passes. Sleeps until lines arrive: a measuring loop that
        polled would take the CPU from the programs it measures."""
        with self._lock:
            while True:
                for line in self._out[start:]:
                    if predicate(line):
                        return line
                start = len(self._out)
                left = deadline - time.monotonic()
                if left <= 0 or not self._out_added.wait(left):
                    return None

    def wait_for_out(self, pattern, start=0, timeout=STEP_TIMEOUT):
        regex = re.compile(pattern)

        def found():
            for i, line in enumerate(self.out_lines()[start:], start):
                if regex.search(line):
                    return i + 1
            if not self.running():
                raise DesktopError(f"{self.name} exited: {self.lines()[-5:]}")
            return None

        return wait_until(found, timeout, f"{self.name} to print /{pattern}/ on stdout") - 1

    def send(self, line):
        self.popen.stdin.write(line.encode("utf-8") + b"\n")
        self.popen.stdin.flush()

    def stop(self):
        if self.popen.stdin:
            try:
                self.popen.stdin.close()
            except OSError:
                pass
        super().stop()


class UserKeyboard:
    """The user's keyboard: a virtual keyboard of its own that lives for the whole test (on KWin,
    fake input, which also clicks)."""

    def __init__(self, desktop):
        self.process = desktop.spawn_lines("user_keyboard", [bin_path("user_keyboard")], stdin=True)
        self.process.wait_for_out("^ready$")

    def send(self, verb, name):
        """Sends one command without waiting; gives what answered() waits from."""
        start = len(self.process.out_lines())
        self.process.send(f"{verb} {name}")
        return start

    def answered(self, start):
        """Waits for the answer to the command sent at start; gives the CLOCK_MONOTONIC seconds
        at which its keys went out, when the keyboard tells them."""
        index = self.process.wait_for_out("^(ok|error)", start)
        answer = self.process.out_lines()[index].split(" ")
        if answer[0] != "ok":
            raise DesktopError(f"user_keyboard: {' '.join(answer)}")
        return int(answer[1]) / 1e9 if len(answer) > 1 else None

    def _command(self, verb, name):
        self.answered(self.send(verb, name))

    def down(self, name):
        self._command("down", name)

    def up(self, name):
        self._command("up", name)

    def tap(self, name):
        self._command("tap", name)

    def click(self, x, y):
        """The left button clicked at x,y of the screen (where the compositor lets us point)."""
        self._command("click", f"{x} {y}")

    def move(self, x, y):
        """The pointer moved to x,y of the screen, no button down."""
        self._command("move", f"{x} {y}")

    def drag(self, button, start, end):
        """button ("left" or "right") pressed at start (x, y), the pointer moved to end and the
        button let go there, as a hand drags."""
        self._command("drag", f"{button} {start[0]} {start[1]} {end[0]} {end[1]}")

    def combination(self, *names):
        """Presses names in order and releases them in reverse, like a person's chord."""
        for name in names:
            self.down(name)
        for name in reversed(names):
            self.up(name)


class TextFieldTarget:
    """A text field program that reports every change of its text and its focus on stdout."""

    def __init__(self, process, title, focused):
        self.title = title
        self.process = process
        self.process.wait_for_out("^ready$")
        if focused:
            self.process.wait_for_out("^focus in$")

    @staticmethod
    def _change(line):
        _, content, at = line.split(" ")
        return bytes.fromhex(content).decode("utf-8"), float(at)

    def changes(self):
        """Every content the field had, in order, as (text, CLOCK_MONOTONIC seconds)."""
        return [self._change(line) for line in self.process.out_lines() if line.startswith("text ")]

    def wait_change(self, index, deadline):
        """Change number index (from 0) as changes() gives it, once it has come, or None when the
        time.monotonic() deadline passes first."""
        seen = 0

        def is_it(line):
            nonlocal seen
            if not line.startswith("text "):
                return False
            seen += 1
            return seen > index

        line = self.process.wait_out_line(is_it, 0, deadline)
        return self._change(line) if line else None

    def texts(self):
        """Every content the field had, in order, as text."""
        return [text for text, _ in self.changes()]

    def text(self):
        texts = self.texts()
        return texts[-1] if texts else ""

    def wait_text(self, expected, timeout=STEP_TIMEOUT):
        """Waits until the field holds exactly expected; gives back what it held last."""
        try:
            wait_until(lambda: self.text() == expected, timeout, f"the field to hold {expected!r}")
        except DesktopError:
            pass
        return self.text()

    def focused(self):
        focus = [line for line in self.process.out_lines() if line.startswith("focus ")]
        return bool(focus) and focus[-1] == "focus in"


class GtkTarget(TextFieldTarget):
    """A native Wayland GTK text field."""

    def __init__(self, desktop, title, backend="wayland", focused=True):
        super().__init__(desktop.spawn_lines(
            "gtk_entry_target",
            [GTK_PYTHON, os.path.join(HERE, "gtk_entry_target.py"), title],
            extra_env={"GDK_BACKEND": backend, "NO_AT_BRIDGE": "1"},
        ), title, focused)

    def keys(self):
        """Every key event the window got, in order, as (kind, keysym name, modifiers): kind
        "press" or "release", the modifiers a set of "Shift", "Control", "Alt", "Super"."""
        events = []
        for line in self.process.out_lines():
            if line.startswith("key "):
                _, kind, name, held = line.split(" ")
                events.append((kind, name, set() if held == "-" else set(held.split("+"))))
        return events


class QtTarget(TextFieldTarget):
    """A native Wayland Qt text field (qt_field_target)."""

    def __init__(self, desktop, title, focused=True):
        super().__init__(desktop.spawn_lines(
            "qt_field_target", [bin_path("qt_field_target"), title],
            extra_env={"QT_QPA_PLATFORM": "wayland"},
        ), title, focused)


class HeadlessCompositor:
    """What every headless compositor desktop here shares: a throw-away folder, the compositor's
    user (the unprivileged one when the tests run as root, with the setpriv prefix that becomes
    it), its private 0700 runtime folder, session buses it reaches too, and the processes
    started, stopped in reverse order on the way out."""

    prefix = "gd-wayland-"

    def __init__(self):
        self.processes = []
        self.tmp = None
        self.env = None
        self.drop = []

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def make_folder(self):
        """The desktop's folder, and the compositor's user."""
        self.tmp = tempfile.mkdtemp(prefix=self.prefix)
        os.chmod(self.tmp, 0o755)
        if os.geteuid() != 0:
            return pwd.getpwuid(os.geteuid())
        user = pwd.getpwnam(UNPRIVILEGED_USER)
        self.drop = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                     "--clear-groups", "--"]
        return user

    def make_runtime(self, user):
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        os.chown(runtime, user.pw_uid, user.pw_gid)
        return runtime

    def start_bus(self, name="session-bus"):
        """A session bus that the compositor's user reaches too (a binding's command runs as
        that user and talks to a keypad started by the test's user); gives its address."""
        socket = os.path.join(self.tmp, name)
        config = os.path.join(self.tmp, name + ".conf")
        with open(config, "w") as f:
            f.write(session_bus_config(f"unix:path={socket}", other_users=True))
        self.processes.append(Process(name, ["dbus-daemon", f"--config-file={config}",
                                             "--nofork", "--nopidfile"], os.environ))
        wait_until(lambda: os.path.exists(socket), what=f"the bus {name}")
        os.chmod(socket, 0o777)
        return f"unix:path={socket}"

    def bus_has(self, name, address=None):
        address = address or self.env["DBUS_SESSION_BUS_ADDRESS"]
        result = subprocess.run(
            ["dbus-send", "--print-reply", f"--bus={address}", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
            capture_output=True, timeout=STEP_TIMEOUT)
        return b"boolean true" in result.stdout

    @staticmethod
    def session_env(home, runtime, bus_address):
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": bus_address,
            # The keypads as ordinary windows, which a click activates and the delivery leaves
            # again; test_layer_shell_keypads.py asks for the layer surfaces that take no focus.
            "GLYPHDECK_LAYER_SHELL": "0",
        }

    def spawn_lines(self, name, argv, stdin=False, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        process = LineProcess(name, argv, env, stdin=stdin)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            process.stop()
        self.processes = []
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None


class WaylandDesktop(HeadlessCompositor):
    def __init__(self, size="1280x800", scale=1):
        super().__init__()
        self.size = size
        self.scale = scale  # the output's; its logical size is size divided by it

    def start(self):
        for tool in ("sway", "swaymsg"):
            if not shutil.which(tool):
                raise DesktopError(f"{tool} is not installed (scripts/setup.sh)")
        runtime = self.make_runtime(self.make_folder())
        bus_address = self.start_bus()
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {self.size} scale {self.scale}\n")
        os.chmod(config, 0o644)
        self.config = config
        self.env = self.session_env(self.tmp, runtime, bus_address)
        compositor_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                              WLR_RENDERER="pixman")
        self.sway = Process("sway", self.drop + ["sway", "-c", config], compositor_env)
        self.processes.append(self.sway)

        def sockets():
            if not self.sway.running():
                raise DesktopError(f"sway exited: {self.sway.lines()[-5:]}")
            names = os.listdir(runtime)
            display = [n for n in names if re.fullmatch(r"wayland-\d+", n)]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (display[0], ipc[0]) if display and ipc else None

        display, ipc = wait_until(sockets, what="sway's sockets")
        self.env["WAYLAND_DISPLAY"] = display
        self.env["SWAYSOCK"] = os.path.join(runtime, ipc)
        wait_until(lambda: self.swaymsg("-t", "get_version", check=False).returncode == 0,
                   what="sway to answer on its IPC socket")

    def start_user_keyboard(self):
        return UserKeyboard(self)

    def start_target(self, title="Target"):
        return GtkTarget(self, title)

    def swaymsg(self, *args, check=True):
        result = subprocess.run(["swaymsg", *args], env=self.env, capture_output=True,
                                timeout=STEP_TIMEOUT)
        if check and result.returncode != 0:
            raise DesktopError(f"swaymsg {' '.join(args)}: {result.stdout!r} {result.stderr!r}")
        return result

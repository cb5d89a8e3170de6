"""A throw-away X desktop for end-to-end tests: Xvfb, openbox, a tray host, real programs.

Every process the desktop starts is recorded and exactly those are stopped again; every step
runs under a timeout and waits by polling for what it needs, never by sleeping alone.

    with Desktop() as desk:
        target = desk.start_target()          # zenity --entry, active and ready
        keypad = desk.start_keypad("build/bin/harfpad", 12, "^TR$")
        desk.hold_keys("super+c", 0.3)
        assert target.finish() == "ç".encode()

Standard library only; needs Xvfb, openbox, trayer, xdotool, xprop, zenity, python3-tk and
libXtst.
"""

import ctypes
import os
import re
import select
import subprocess
import tempfile
import threading
import time

# Seconds any single step may take. Generous: ctest runs several desktops at once on a loaded
# machine, and a wait that succeeds returns as soon as its condition holds.
STEP_TIMEOUT = 30.0


class DesktopError(RuntimeError):
    pass


class TargetGone(DesktopError):
    """The target ended before it was told to print what it received."""

    def __init__(self, toolkit, returncode):
        super().__init__(f"the {toolkit} target ended with status {returncode}")
        self.returncode = returncode


def wait_until(predicate, timeout=STEP_TIMEOUT, what="condition", interval=0.02):
    """Polls predicate until it returns something true; returns that, or raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise DesktopError(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


class Process:
    """A process started on the desktop; stderr lines are kept with their arrival time."""

    def __init__(self, name, argv, env, capture_stdout=False, cwd=None):
        self.name = name
        self.argv = argv
        self.popen = subprocess.Popen(
            argv,
            env=env,
            cwd=cwd,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE if capture_stdout else subprocess.DEVNULL,
            stderr=subprocess.PIPE,
        )
        self.pid = self.popen.pid
        self._lines = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._reader.start()

    def _read_stderr(self):
        for raw in self.popen.stderr:
            with self._lock:
                self._lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def lines(self):
        with self._lock:
            return list(self._lines)

    def running(self):
        return self.popen.poll() is None

    def wait_for_line(self, pattern, start=0, timeout=STEP_TIMEOUT):
        """Waits for a stderr line matching pattern at index >= start; returns its index."""
        regex = re.compile(pattern)

        def found():
            for i, line in enumerate(self.lines()[start:], start):
                if regex.search(line):
                    return i + 1  # never 0, so a match at the start is still true
            return None

        return wait_until(found, timeout, f"{self.name} to print /{pattern}/") - 1

    def count_lines(self, pattern, start=0):
        regex = re.compile(pattern)
        return sum(1 for line in self.lines()[start:] if regex.search(line))

    def wait_exit(self, timeout=STEP_TIMEOUT):
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError(f"{self.name} did not exit within {timeout:.1f} s")

    def stop(self):
        if self.running():
            self.popen.terminate()
            try:
                self.popen.wait(3)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait(3)
        self._reader.join(1)
        # A child the process left behind may hold its standard error open: closing it under the
        # reader, still blocked in a read, would wait for that child.
        streams = [self.popen.stdout] + ([] if self._reader.is_alive() else [self.popen.stderr])
        for stream in streams:
            if stream:
                stream.close()


TK_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tk_entry.py")


class Target:
    """The application the user types into, a text field that prints what it received:
    zenity --entry (GTK) or a Tk entry (toolkit "tk")."""

    def __init__(self, desktop, title, toolkit="gtk"):
        self.desktop = desktop
        self.title = title
        self.toolkit = toolkit
        argv = {
            "gtk": ["zenity", "--entry", f"--title={title}", f"--text={title}"],
            "tk": ["python3", TK_ENTRY, title],
        }[toolkit]
        self.process = desktop.spawn(toolkit, argv, capture_stdout=True)
        # Tk does not set _NET_WM_PID: its window is known by its title, among the windows the
        # window manager manages (mutter 48 draws their frames in a client of its own, which
        # gives each frame its window's title).
        pid = self.process.pid if toolkit == "gtk" else None
        self.window = desktop.find_window(pid=pid, name=f"^{re.escape(title)}$", managed=True)
        # Out of the way of the keypad, which the window manager puts near the middle.
        desktop.xdotool("windowmove", str(self.window), "600", "440")
        self.activate()

    def activate(self):
        self.desktop.activate(self.window)

    def finish(self, timeout=STEP_TIMEOUT):
        """Presses Return in the entry and gives back the exact bytes it printed, without
        the final newline. Raises TargetGone when it ends before."""
        self.desktop.activate(self.window, process=self.process)
        if not self.process.running():
            raise TargetGone(self.toolkit, self.process.popen.returncode)
        self.desktop.xdotool("key", "Return")
        self.process.wait_exit(timeout)
        out = self.process.popen.stdout.read()
        return out[:-1] if out.endswith(b"\n") else out


class Keypad:
    """A keypad program run with --verbose, so that its steps can be waited for."""

    def __init__(self, desktop, program, hotkeys, window_name, extra_env=None, expect_held=True,
                 args=()):
        self.desktop = desktop
        self.process = desktop.spawn(
            os.path.basename(program), [program, "--verbose", *args], extra_env=extra_env
        )
        state = "held" if expect_held else r"(?!held)"
        wait_until(
            lambda: self.process.count_lines(rf" hotkey .*: {state}") >= hotkeys
            or not self.process.running(),
            what=f"{program} to register its {hotkeys} hotkeys",
        )
        if not self.process.running():
            raise DesktopError(f"{program} exited: {self.process.lines()}")
        self.window = desktop.find_window(pid=self.process.pid, name=window_name)

    def mark(self):
        """Where the log stands now; later waits look only at what comes after."""
        return len(self.process.lines())

    def wait_delivered(self, since, timeout=STEP_TIMEOUT):
        """Waits until a delivery pasted and the target fetched the text."""
        try:
            pasted = self.process.wait_for_line(r" pasted$", since, timeout)
            self.process.wait_for_line(r" clipboard fetched$", pasted, timeout)
        except DesktopError as e:
            log = "\n  ".join(self.process.lines()[since:])
            raise DesktopError(f"{e}; the keypad's log since:\n  {log}") from None

    def close(self, timeout=STEP_TIMEOUT):
        """Closes the window as a user would (the window manager's Alt+F4) and waits for the exit."""
        self.desktop.activate(self.window)
        self.desktop.xdotool("key", "alt+F4")
        return self.process.wait_exit(timeout)


class Desktop:
    def __init__(self, tray=True, size="1024x768x24", autorepeat_delay_ms=5000,
                 window_manager="openbox"):
        """A key held through XTest repeats as a real one does; on a loaded machine the key-up
        of a short press may come after the server's usual 660 ms and press the hotkey again,
        so the delay is long unless a test is about auto-repeat. window_manager: openbox or
        fluxbox (which keeps its settings in a home of the desktop's own), or None where the
        test brings a window manager of its own."""
        self.tray = tray
        self.window_manager = window_manager
        self.size = size
        self.autorepeat_delay_ms = autorepeat_delay_ms
        self.processes = []
        self.runtime_dir = None
        self.display = None
        self.env = None
        self._display_handle = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    # -- lifecycle -------------------------------------------------------------------------

    def start(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
             "-ardelay", str(self.autorepeat_delay_ms), "-screen", "0", self.size],
            pass_fds=(write_fd,),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_fd)
        self.processes.append(("Xvfb", xvfb))
        number = b""
        deadline = time.monotonic() + STEP_TIMEOUT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_fd, 16) if ready else b""
            if not chunk:
                os.close(read_fd)
                raise DesktopError("Xvfb did not report a display number")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()

        env = dict(os.environ)
        env["DISPLAY"] = self.display
        for name in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS",
                     "QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP", "XAUTHORITY"):
            env.pop(name, None)
        env["NO_AT_BRIDGE"] = "1"  # GTK: no accessibility bus to wait for
        env["LC_ALL"] = env["LANG"] = "C.UTF-8"
        self.runtime_dir = tempfile.TemporaryDirectory(prefix="gd-e2e-")  # made 0700
        env["XDG_RUNTIME_DIR"] = self.runtime_dir.name
        self.env = env

        if self.window_manager:
            wm_env = {}
            if self.window_manager == "fluxbox":
                wm_env["HOME"] = self._fluxbox_home()
            self.spawn(self.window_manager, [self.window_manager], extra_env=wm_env)
            wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop_root(
                "_NET_SUPPORTING_WM_CHECK"), what=f"{self.window_manager} to manage the screen")
        if self.tray:
            self.tray_window = self._start_tray_host()

    def _fluxbox_home(self):
        """A home whose fluxbox sets no wallpaper: without a picture viewer its fbsetbg leaves an
        error box behind that holds fluxbox's standard error open."""
        config = os.path.join(self.runtime_dir.name, ".fluxbox")
        os.makedirs(config, exist_ok=True)
        overlay = os.path.join(config, "overlay")
        with open(overlay, "w") as f:
            f.write("background: none\n")
        with open(os.path.join(config, "init"), "w") as f:
            f.write(f"session.styleOverlay: {overlay}\n")
        return self.runtime_dir.name

    def _start_tray_host(self, attempts=3):
        # Now and then trayer comes up without ever mapping its panel; another one does.
        for _ in range(attempts):
            trayer = self.spawn("trayer", [
                "trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                "--width", "120", "--height", "32", "--SetDockType", "true",
                "--transparent", "false"])
            try:
                return self.find_window(classname="^trayer$", timeout=STEP_TIMEOUT / 2)
            except DesktopError as e:
                failure = f"{e}; trayer running={trayer.running()} said {trayer.lines()}"
                trayer.stop()
                self.processes.remove(("trayer", trayer))
        raise DesktopError(f"no tray host after {attempts} attempts: {failure}")

    def spawn(self, name, argv, capture_stdout=False, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        process = Process(name, argv, env, capture_stdout)
        self.processes.append((name, process))
        return process

    def hold_combination(self, grab_probe, program, entry):
        """Another client (grab_probe) takes one of program's combinations, table entry entry,
        and keeps it until its process is stopped with the desktop."""
        holder = self.spawn("grab_probe", [grab_probe, "hold", program, str(entry)],
                            capture_stdout=True)
        ready, _, _ = select.select([holder.popen.stdout], [], [], STEP_TIMEOUT)
        line = holder.popen.stdout.readline().decode() if ready else ""
        if not line.endswith(": held\n"):
            raise DesktopError(f"grab_probe could not hold entry {entry}: {line!r}")
        return holder

    def stop(self):
        if self._display_handle is not None:
            x11, _, handle = self._display_handle
            x11.XCloseDisplay(handle)
            self._display_handle = None
        for name, process in reversed(self.processes):
            if isinstance(process, Process):
                process.stop()
            elif process.poll() is None:
                process.terminate()
                try:
                    process.wait(3)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(3)
        self.processes = []
        if self.runtime_dir:
            self.runtime_dir.cleanup()
            self.runtime_dir = None

    def start_target(self, title="Target", toolkit="gtk"):
        return Target(self, title, toolkit)

    def start_keypad(self, program, hotkeys, window_name, extra_env=None, expect_held=True,
                     args=()):
        return Keypad(self, program, hotkeys, window_name, extra_env, expect_held, args)

    # -- tools ----------------------------------------------------------------------------

    def run(self, argv, timeout=STEP_TIMEOUT, check=True):
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise DesktopError(f"{argv} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace')}")
        return result.stdout.decode("utf-8", "replace")

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *args], check=check)

    def xprop_root(self, prop):
        return self.run(["xprop", "-root", prop], check=False)

    # -- windows --------------------------------------------------------------------------

    def visible_windows(self, pid=None, name=None, classname=None):
        """Visible windows that match every criterion given (the name and class are regexes)."""
        args = ["search", "--onlyvisible", "--all"]
        if pid is not None:
            args += ["--pid", str(pid)]
        pattern = None
        if classname is not None:
            args.append("--class")
            pattern = classname
        elif name is not None:
            args.append("--name")
            pattern = name
        if pattern is not None:
            args.append(pattern)
        out = self.xdotool(*args, check=False)
        return [int(w) for w in out.split()]

    def find_window(self, pid=None, name=None, classname=None, timeout=STEP_TIMEOUT,
                    managed=False):
        """The first visible window that matches; managed: only a window in _NET_CLIENT_LIST."""
        def found():
            windows = self.visible_windows(pid, name, classname)
            if managed and windows:
                windows = [w for w in windows if w in self.managed_windows()]
            return next(iter(windows), None)
        return wait_until(found, timeout,
                          f"a visible window (pid={pid} name={name} class={classname})")

    def tray_icon(self, pid, timeout=STEP_TIMEOUT):
        """The icon that the process put into the tray host."""
        tx, ty, tw, th = self.geometry(self.tray_window)

        def inside_tray():
            for window in self.visible_windows(pid=pid):
                x, y, w, h = self.geometry(window)
                if tx <= x and x + w <= tx + tw and ty <= y and y + h <= ty + th:
                    return window
            return None

        return wait_until(inside_tray, timeout, f"a tray icon of process {pid}")

    def is_visible(self, window):
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        return "Map State: IsViewable" in out

    def active_window(self):
        m = re.search(r"window id # (0x[0-9a-fA-F]+)", self.xprop_root("_NET_ACTIVE_WINDOW"))
        return int(m.group(1), 16) if m else 0

    def managed_windows(self):
        """The windows the window manager manages (_NET_CLIENT_LIST)."""
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+",
                                               self.xprop_root("_NET_CLIENT_LIST"))]

    def wait_unmanaged(self, window, timeout=STEP_TIMEOUT):
        wait_until(lambda: window not in self.managed_windows(), timeout,
                   f"the window manager to let go of window {window:#x}")

    def wait_active(self, window, timeout=STEP_TIMEOUT, process=None):
        """Waits until the window is active, or until process (where given) has ended."""
        wait_until(lambda: self.active_window() == window or process and not process.running(),
                   timeout, f"window {window:#x} to be active")

    def activate(self, window, process=None):
        if self.active_window() != window:
            self.xdotool("windowactivate", str(window), check=False)
        self.wait_active(window, process=process)

    def press_until_closed(self, box, key, attempts=5):
        """Presses key in the box until it closes: a toolkit routes keys to a new window a
        moment after the window manager has activated it, and a press that comes earlier is
        lost."""
        for _ in range(attempts):
            self.activate(box)
            time.sleep(0.2)
            self.xdotool("key", key)
            try:
                wait_until(lambda: not self.is_visible(box), timeout=2.0)
                return
            except DesktopError:
                continue
        raise DesktopError(f"{key} did not close box {box:#x}")

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen."""
        out = self.run(["xwininfo", "-id", str(window)])
        value = {k: int(re.search(rf"{k}:\s+(-?\d+)", out).group(1))
                 for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return tuple(value.values())

    # -- input ----------------------------------------------------------------------------

    def _xlib(self):
        """An Xlib connection of the test's own, for keys by keycode and keyboard groups."""
        if self._display_handle is None:
            x11 = ctypes.CDLL("libX11.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            handle = x11.XOpenDisplay(self.display.encode())
            if not handle:
                raise DesktopError(f"cannot open {self.display}")
            xtst = ctypes.CDLL("libXtst.so.6")
            xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                               ctypes.c_ulong]
            x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
            x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
            x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
            self._display_handle = (x11, xtst, handle)
        return self._display_handle

    def hold_keycodes(self, keycodes, seconds, release_last=()):
        """Presses the keys (X keycodes, whatever they carry now) in order, holds them and lets
        go in reverse, the ones in release_last at the very end."""
        x11, xtst, handle = self._xlib()
        for code in keycodes:
            xtst.XTestFakeKeyEvent(handle, code, 1, 0)
        x11.XSync(handle, 0)
        time.sleep(seconds)
        order = [c for c in reversed(keycodes) if c not in release_last]
        order += [c for c in keycodes if c in release_last]
        for code in order:
            xtst.XTestFakeKeyEvent(handle, code, 0, 0)
        x11.XSync(handle, 0)

    def keycode_of(self, keysym_name):
        """The key that carries the keysym now, read on a fresh connection so that the keymap
        is the one in force."""
        x11, _, _ = self._xlib()
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        fresh = x11.XOpenDisplay(self.display.encode())
        try:
            code = x11.XKeysymToKeycode(fresh, x11.XStringToKeysym(keysym_name.encode()))
        finally:
            x11.XCloseDisplay(fresh)
        if not code:
            raise DesktopError(f"no key carries {keysym_name}")
        return code

    def stop_auto_repeat(self):
        """No key repeats while held, however late a slow machine lets go of it."""
        x11, _, handle = self._xlib()
        x11.XAutoRepeatOff(handle)
        x11.XSync(handle, 0)

    def lock_group(self, group):
        """Switches the keyboard to the group (0 the first layout), as a layout switch key would."""
        x11, _, handle = self._xlib()
        x11.XkbLockGroup(handle, 0x100, group)  # XkbUseCoreKbd
        x11.XSync(handle, 0)

    def hold_keys(self, combination, seconds):
        """Presses the keys of combination in order, holds them, releases them in reverse."""
        reverse = "+".join(reversed(combination.split("+")))
        # One xdotool for the whole hold: a second one started on a loaded machine may come
        # later than the server's auto-repeat delay, which would press the hotkey again.
        self.xdotool("keydown", combination, "sleep", str(seconds), "keyup", reverse)

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) inside the window, as a person with a mouse would."""
        left, top, _, _ = self.geometry(window)
        self.xdotool("mousemove", str(left + x), str(top + y), "click", str(button))

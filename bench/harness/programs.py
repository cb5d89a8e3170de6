"""Programs started under launch_watch, which reports when each of their windows is mapped."""
import os
import time
from dataclasses import dataclass

from processes import Child, Timeout


@dataclass
class WindowMap:
    t: int  # CLOCK_MONOTONIC ns
    window: int
    width: int
    height: int
    pid: int
    override_redirect: bool
    title: str

    @property
    def is_small(self):
        """Tray icons (and other tiny helpers) rather than a program's window."""
        return max(self.width, self.height) <= 64


class Launched:
    def __init__(self, desktop, name, argv, cwd=None, log=None):
        self.name = name
        self._driver = desktop.driver
        self._child = Child(name, [os.path.join(desktop.tools, "launch_watch"),
                                   *(["--cwd", cwd] if cwd else []), "--", *argv],
                            desktop.env, log=log)
        first = self._child.readline(10)
        if not first or not first.startswith("spawn "):
            raise RuntimeError(f"{name}: launch_watch answered {first!r}")
        _, t, pid = first.split()
        self.spawn_ns, self.pid = int(t), int(pid)
        self._maps = []
        self._taken = set()
        self.exit_status = None
        self.main_window = None  # the WindowMap the bench works with, once shown

    def wait_map(self, accept, timeout, what="window"):
        """The first map of one of the program's windows that accept() takes and no earlier call
        returned."""
        deadline = time.monotonic() + timeout
        while True:
            for m in self._maps:
                if m.window not in self._taken and m.pid == self.pid and accept(m):
                    self._taken.add(m.window)
                    return m
            try:
                line = self._child.readline(deadline - time.monotonic())
            except Timeout:
                seen = "; ".join(f"{m.width}x{m.height} '{m.title}' pid {m.pid}"
                                 for m in self._maps) or "none"
                raise Timeout(f"{self.name} (pid {self.pid}) showed no {what} within "
                              f"{timeout:.0f} s; windows mapped meanwhile: {seen}") from None
            if line is None or line.startswith("exit"):
                self.exit_status = line
                raise RuntimeError(f"{self.name} ended ({line}) before showing a {what}")
            if line.startswith("map "):
                t, window, width, height, pid, bypass, title = line.split()[1:]
                self._maps.append(WindowMap(
                    int(t), int(window), int(width), int(height), int(pid), bypass == "1",
                    "" if title == "-" else bytes.fromhex(title).decode("utf-8", "replace")))

    def wait_window(self, timeout=20):
        return self.wait_map(lambda m: not m.is_small and not m.override_redirect, timeout,
                             "window")

    def wait_tray_icon(self, timeout=20):
        return self.wait_map(lambda m: m.is_small, timeout, "tray icon")

    def dismiss(self, box, attempts=5):
        """Presses Return in a message box once it is the active window and returns (press time,
        the window that follows). Qt takes a moment after activation before it routes keys to
        the box, so a press sent at once can be lost: then it presses again."""
        for _ in range(attempts):
            if not self._driver.wait_active(box.window, 10):
                raise Timeout(f"{self.name}: the box '{box.title}' never became active")
            time.sleep(0.1)
            pressed = self._driver.keys("Return")
            try:
                return pressed, self.wait_window(2)
            except Timeout:
                continue
        raise Timeout(f"{self.name}: Return did not close the box '{box.title}'")

    def running(self):
        return self._child.proc.poll() is None

    def stop(self):
        self._child.stop()

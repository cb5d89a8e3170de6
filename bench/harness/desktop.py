"""A headless desktop for the bench: Xvfb, openbox, a trayer tray host and the XTest driver."""
import os
import select
import tempfile

from processes import Child, Timeout, wait_until


class Driver:
    """The persistent XTest driver (bench/tools/xtest_driver.cpp)."""

    def __init__(self, tools, env):
        self._child = Child("xtest_driver", [os.path.join(tools, "xtest_driver")], env)
        if self._child.readline(10) != "ready":
            raise RuntimeError("xtest_driver did not start")

    def _ask(self, command, timeout=10):
        self._child.send(command)
        answer = self._child.readline(timeout)
        if answer is None or not answer.startswith("ok"):
            raise RuntimeError(f"xtest_driver: {command!r} answered {answer!r}")
        return answer.split()[1:]

    def keys(self, combo):
        return int(self._ask(f"keys {combo}")[0])

    def type(self, text):
        return int(self._ask(f"type {text.encode().hex()}")[0])

    def click(self, x, y):
        return int(self._ask(f"click {x} {y}")[0])

    def active(self):
        return int(self._ask("active")[0])

    def activate(self, window):
        self._ask(f"activate {window}")

    def wait_active(self, window, timeout):
        self._child.send(f"wait-active {window} {int(timeout * 1000)}")
        return self._child.readline(timeout + 5) == "ok"

    def activation(self, window, timeout):
        """Nanoseconds from asking the window manager to activate the window to its
        _NET_ACTIVE_WINDOW naming it; None when it does not come in time."""
        self._child.send(f"activation {window} {int(timeout * 1000)}")
        answer = self._child.readline(timeout + 5)
        return int(answer.split()[1]) if answer and answer.startswith("ok ") else None

    def geometry(self, window):
        return tuple(int(v) for v in self._ask(f"geometry {window}"))

    def owner(self, selection):
        return int(self._ask(f"owner {selection}")[0])

    def stop(self):
        self._child.stop()


class Desktop:
    def __init__(self, tools, logs):
        self.tools = tools
        self.logs = logs
        self.runtime_dir = tempfile.mkdtemp(prefix="gd-bench-")
        os.chmod(self.runtime_dir, 0o700)
        self.env = None
        self.driver = None
        self._children = []

    def start(self):
        read_end, write_end = os.pipe()
        xvfb = Child("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                              "-screen", "0", "1280x800x24"],
                     os.environ.copy(), log=os.path.join(self.logs, "xvfb.log"),
                     quits_on_eof=False, pass_fds=(write_end,))
        self._children.append(xvfb)
        os.close(write_end)
        display = self._read_display(read_end)
        os.close(read_end)

        env = {k: v for k, v in os.environ.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER")}
        # No session bus: Qt's tray icon then docks in the X11 tray host, as on a plain desktop.
        env.update(DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.runtime_dir,
                   LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="1")
        self.env = env
        self.driver = Driver(self.tools, env)

        self._children.append(Child("openbox", ["openbox", "--sm-disable"], env,
                                    log=os.path.join(self.logs, "openbox.log"), quits_on_eof=False))
        wait_until(lambda: self.driver.owner("WM_S0"), 20, "the window manager")
        self._children.append(Child(
            "trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                       "--height", "28", "--SetDockType", "true", "--expand", "true"],
            env, log=os.path.join(self.logs, "trayer.log"), quits_on_eof=False))
        wait_until(lambda: self.driver.owner("_NET_SYSTEM_TRAY_S0"), 20, "the tray host")
        return self

    @staticmethod
    def _read_display(fd):
        text = b""
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], 20)
            if not ready:
                raise Timeout("Xvfb did not report its display")
            chunk = os.read(fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before reporting its display")
            text += chunk
        return int(text)

    def stop(self):
        if self.driver:
            self.driver.stop()
        for child in reversed(self._children):
            child.stop()
        try:
            os.rmdir(self.runtime_dir)
        except OSError:
            pass

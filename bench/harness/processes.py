"""Child processes of a bench run: output read line by line on a thread, stopped by their PID."""
import ctypes
import os
import queue
import signal
import subprocess
import threading
import time

_children = []


class Timeout(Exception):
    pass


class Child:
    """A started program whose stdout lines can be awaited; stdin takes commands."""

    def __init__(self, name, argv, env, cwd=None, log=None, quits_on_eof=True, pass_fds=()):
        self.name = name
        self._quits_on_eof = quits_on_eof
        self._log = open(log, "w") if log else None
        self.proc = subprocess.Popen(
            argv, env=env, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=self._log or subprocess.DEVNULL, text=True, encoding="utf-8", bufsize=1,
            pass_fds=pass_fds)
        self.pid = self.proc.pid
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        _children.append(self)

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line.rstrip("\n"))
        self._lines.put(None)

    def readline(self, timeout):
        """The next line, or Timeout; None once the program has closed its output."""
        try:
            return self._lines.get(timeout=max(timeout, 0))
        except queue.Empty:
            raise Timeout(f"{self.name}: no output within {timeout:.1f} s") from None

    def pending(self):
        """Lines already read, without waiting."""
        lines = []
        while True:
            try:
                lines.append(self._lines.get_nowait())
            except queue.Empty:
                return lines

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def stop(self, grace=5.0):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
            try:
                self.proc.wait(timeout=grace if self._quits_on_eof else 0)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                try:
                    self.proc.wait(timeout=grace)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
        if self._log:
            self._log.close()
            self._log = None
        if self in _children:
            _children.remove(self)


def stop_all():
    """Stops every child still running, the last started first."""
    for child in reversed(list(_children)):
        child.stop(grace=2.0)


def wait_until(predicate, timeout, what, interval=0.02):
    """Polls predicate until it returns something true; Timeout after the given seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def adopt_orphans():
    """Makes this process the reaper of its descendants' orphans (xclip serves the clipboard
    from a forked child), so they can be found and stopped by PID."""
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _child_pids():
    me = os.getpid()
    pids = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me:
            pids.add(int(entry))
    return pids


def _comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def reap_adopted(command, stop=False):
    """Reaps the adopted orphans named command that have exited; with stop, ends the rest."""
    known = {child.pid for child in _children}
    for pid in _child_pids() - known:
        if _comm(pid) != command:
            continue
        if stop:
            os.kill(pid, signal.SIGTERM)
            os.waitpid(pid, 0)
        else:
            os.waitpid(pid, os.WNOHANG)

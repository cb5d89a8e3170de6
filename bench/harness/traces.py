"""Where a delivery's time goes: the keypads' --verbose lines (CLOCK_MONOTONIC seconds, then the
event) lined up with the press and with the text field's change."""
import os
import re
import statistics
import subprocess
import threading
import time

LINE = re.compile(r"^(\d+\.\d+) (.+)$")
BEFORE_PRESS_NS = 1_000_000
AFTER_ARRIVAL_NS = 100_000_000


def _events(path):
    events = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                match = LINE.match(line.strip())
                if match:
                    events.append((round(float(match.group(1)) * 1e9), match.group(2)))
    except OSError:
        pass
    return events


WINDOW_ID = re.compile(r"0x[0-9a-fA-F]+")


def _step_name(event, names):
    """The kind of step without its details (which key ...), except the window it names."""
    event = WINDOW_ID.sub(lambda m: names.get(int(m.group(0), 16), m.group(0)), event)
    step, _, detail = event.partition(":")
    if detail.strip() in names.values():
        return f"{step.strip()}: {detail.strip()}"
    return step.strip()


def steps(deliveries, logs, window_events=(), names=None):
    """deliveries: (case key, press ns, arrival ns or None); window_events: (ns, step name) of
    the desktop's own, for every case. Returns {case key: [{step, median_ms, seen}]} ordered by
    time after the press, the field's change included. names: {window id: what it is}."""
    names = names or {}
    by_program = {}
    offsets = {}
    counts = {}
    ordered = sorted(deliveries, key=lambda d: d[1])
    for i, (case, t0, t1) in enumerate(ordered):
        program = case.split("-")[0]
        if program not in by_program:
            by_program[program] = sorted(
                _events(os.path.join(logs, f"latency-{program}-verbose.log")) + list(window_events))
        end = (t1 or t0) + AFTER_ARRIVAL_NS
        if i + 1 < len(ordered):
            end = min(end, ordered[i + 1][1] - BEFORE_PRESS_NS)
        seen = {}
        for t, event in by_program[program]:
            if t0 - BEFORE_PRESS_NS <= t <= end:
                seen.setdefault(_step_name(event, names), (t - t0) / 1e6)
        if t1:
            seen["text field changed"] = (t1 - t0) / 1e6
        counts[case] = counts.get(case, 0) + 1
        for name, ms in seen.items():
            offsets.setdefault(case, {}).setdefault(name, []).append(ms)
    table = {}
    for case, named in offsets.items():
        rows = [{"step": name, "median_ms": statistics.median(v), "seen": len(v),
                 "deliveries": counts[case]} for name, v in named.items()]
        table[case] = sorted(rows, key=lambda r: r["median_ms"])
    return table


class ActiveWindowSpy:
    """Stamps each change of _NET_ACTIVE_WINDOW as it is read from `xprop -spy` (within a
    millisecond or so of the change), to set beside the keypads' own steps."""

    def __init__(self, env):
        self._proc = subprocess.Popen(["xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"], env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.changes = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self._proc.stdout:
            word = line.split()[-1] if line.split() else ""
            try:
                self.changes.append((time.monotonic_ns(), int(word.rstrip(","), 16)))
            except ValueError:
                pass

    def events(self, names):
        """(ns, step name) per change; names: {window: what it is}."""
        return [(t, f"active window (xprop) = {names.get(w, 'none' if w == 0 else 'other')}")
                for t, w in self.changes]

    def stop(self):
        self._proc.terminate()
        self._proc.wait(timeout=5)

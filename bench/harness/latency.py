"""Delivery latency: from the press (or the anchor tool's start) to the text field's change, both
on CLOCK_MONOTONIC. Cases take turns, one delivery at a time, so none overlaps another and slow
drift of the machine hits every case alike."""
import os
import subprocess
import time
from dataclasses import dataclass
from typing import Callable

from processes import Child, Timeout, reap_adopted
from subjects import CAPITAL_C, SMALL_C

ARRIVAL_TIMEOUT = 2.0
CLEAR_AT = 24  # characters in the field


class Target:
    """bench/tools/latency_target: a text field that prints each change of its text."""

    def __init__(self, desktop, log):
        self._driver = desktop.driver
        self._child = Child("latency_target",
                            [os.path.join(desktop.tools, "latency_target")], desktop.env, log=log)
        line = self._child.readline(20)
        if not line or not line.startswith("ready "):
            raise RuntimeError(f"latency_target answered {line!r}")
        self.window = int(line.split()[1])
        self.text = ""

    @staticmethod
    def _parse(line):
        t, text = line.split()
        return int(t), "" if text == "-" else bytes.fromhex(text).decode("utf-8", "replace")

    def sync(self):
        """Takes in the changes that came without being waited for; returns their texts."""
        seen = []
        for line in self._child.pending():
            if line:
                _, self.text = self._parse(line)
                seen.append(self.text)
        return seen

    def next_change(self, timeout):
        """(time, text) of the next change, or None when none comes in time."""
        try:
            line = self._child.readline(timeout)
        except Timeout:
            return None
        if line is None:
            raise RuntimeError("latency_target ended")
        t, self.text = self._parse(line)
        return t, self.text

    def clear(self):
        self._child.send("clear")
        while self.text:
            if self.next_change(5) is None:
                raise Timeout("the text field did not clear")

    def make_active(self, timeout=3.0):
        """Waits for the field's window to be active again, asking once if it does not come
        back by itself; returns whether it came back unasked."""
        if self._driver.wait_active(self.window, timeout):
            return True
        self._driver.activate(self.window)
        if not self._driver.wait_active(self.window, 10):
            raise Timeout("the text field's window cannot be activated")
        return False

    def stop(self):
        self._child.stop()


@dataclass
class Case:
    key: str
    label: str
    kind: str  # "keypad" or "anchor"
    deliver: Callable[[str], int]  # delivers one character; the start time, ns
    program: str = ""


@dataclass
class Result:
    samples: list
    missed: int = 0
    wrong: list = None
    focus_lost: int = 0


class BarePaste:
    """bench/tools/bare_paste: owns CLIPBOARD with the character and sends Ctrl+V through XTest,
    answering the field's request from the event that asks: the floor of a paste."""

    def __init__(self, desktop, log):
        self._child = Child("bare_paste", [os.path.join(desktop.tools, "bare_paste")],
                            desktop.env, log=log)
        if self._child.readline(10) != "ready":
            raise RuntimeError("bare_paste did not start")

    def paste(self, ch):
        self._child.send(f"paste {ch.encode().hex()}")
        answer = self._child.readline(10)
        if not answer or not answer.startswith("ok "):
            raise RuntimeError(f"bare_paste answered {answer!r}")
        return int(answer.split()[1])

    def stop(self):
        self._child.stop()


ANCHORS = ("bare-paste", "xtest-type", "xdotool-type", "clipboard")


def anchor_cases(desktop, bare_paste, wanted=ANCHORS, key_suffix="", label_suffix=""):
    """The anchors named in wanted; key_suffix and label_suffix tell them from those of another
    run."""
    driver, env = desktop.driver, desktop.env

    def xdotool_type(ch):
        t0 = time.monotonic_ns()
        subprocess.run(["xdotool", "type", ch], env=env, check=True, timeout=10)
        return t0

    def clipboard_pipeline(ch):
        t0 = time.monotonic_ns()
        subprocess.run(["xclip", "-selection", "clipboard"], input=ch.encode(), env=env,
                       check=True, timeout=10)
        subprocess.run(["xdotool", "key", "ctrl+v"], env=env, check=True, timeout=10)
        reap_adopted("xclip")
        return t0

    every = {
        "bare-paste": ("bare paste: CLIPBOARD owned and Ctrl+V through XTest, in process (xcb)",
                       lambda ch: bare_paste.paste(ch)),
        "xtest-type": ("XTest key press, in process (key mapped to the character)", driver.type),
        "xdotool-type": ("xdotool type", xdotool_type),
        "clipboard": ("xclip + xdotool key ctrl+v (clipboard pipeline)", clipboard_pipeline),
    }
    return [Case(key + key_suffix, every[key][0] + label_suffix, "anchor", every[key][1])
            for key in wanted]


def _key_center(geometry, design_width, key_rect, bottom_anchor=None):
    """Screen point at the centre of a key given in designed pixels; the window's width gives the
    scale. bottom_anchor: height of the designed key area when it sits at the bottom of the
    window (under a menu bar)."""
    x, y, width, height = geometry
    scale = width / design_width
    left, top, w, h = key_rect
    origin_y = y + height - bottom_anchor * scale if bottom_anchor else y
    return round(x + (left + w / 2) * scale), round(origin_y + (top + h / 2) * scale)


def keypad_cases(desktop, key, window, others=(), key_suffix=""):
    """Hotkey and click cases of one keypad; window: its mapped WindowMap; others: the keypads
    running beside it."""
    driver = desktop.driver
    geometry = driver.geometry(window.window)
    if key.startswith("harfpad"):
        hotkeys = {SMALL_C: "super+c", CAPITAL_C: "super+shift+c"}
        centers = {SMALL_C: _key_center(geometry, 106, (0, 0, 50, 40)),
                   CAPITAL_C: _key_center(geometry, 106, (56, 0, 50, 40))}
    else:
        hotkeys = {SMALL_C: "ctrl+1", CAPITAL_C: "ctrl+shift+1"}
        centers = {SMALL_C: _key_center(geometry, 126, (0, 0, 30, 30), bottom_anchor=129),
                   CAPITAL_C: _key_center(geometry, 126, (32, 0, 30, 30), bottom_anchor=129)}
    name = key.replace("-typed", " --type-directly")
    beside = f", {' and '.join(others)} running" if others else ", alone"
    return [
        Case(f"{key}-hotkey{key_suffix}", f"{name} hotkey ({hotkeys[SMALL_C]}){beside}", "keypad",
             lambda ch: driver.keys(hotkeys[ch]), key),
        Case(f"{key}-click{key_suffix}", f"{name} key clicked, back to the previous window",
             "keypad", lambda ch: driver.click(*centers[ch]), key),
    ]


def activation_case(desktop, target, windows, rounds, warmup=3, pause=0.05):
    """The window manager's own share of a click: from asking it (as a pager does, as the
    keypads do) to activate the text field, while a keypad's window is active, to
    _NET_ACTIVE_WINDOW naming the field; (Case, Result) for the latency table."""
    driver = desktop.driver
    case = Case("wm-activation", "window manager's activation: _NET_ACTIVE_WINDOW asked, "
                "from a keypad's window back to the text field", "anchor", None)
    result = Result([], wrong=[])
    for round_ in range(warmup + rounds):
        for window in windows:
            driver.activate(window)
            if not driver.wait_active(window, 3):
                continue
            elapsed = driver.activation(target.window, ARRIVAL_TIMEOUT)
            if round_ < warmup:
                continue
            if elapsed is None:
                result.missed += 1
                target.make_active()
            else:
                result.samples.append(elapsed / 1e6)
            time.sleep(pause)
    return case, result


def measure(target, cases, rounds, warmup=3, pause=0.05, on_delivery=None):
    """Runs rounds of one delivery per case, alternating ç and Ç; returns {case key: Result}."""
    results = {case.key: Result([], wrong=[]) for case in cases}
    target.make_active()
    for round_ in range(warmup + rounds):
        ch = SMALL_C if round_ % 2 == 0 else CAPITAL_C
        counted = round_ >= warmup
        for case in cases:
            target.sync()
            if len(target.text) >= CLEAR_AT:
                target.clear()
            expected = target.text + ch
            t0 = case.deliver(ch)
            change = target.next_change(ARRIVAL_TIMEOUT)
            result = results[case.key]
            if change is None:
                result.missed += counted
            elif change[1] != expected:
                if counted:
                    result.wrong.append(change[1][len(expected) - 1:])
                time.sleep(0.2)
            elif counted:
                result.samples.append((change[0] - t0) / 1e6)
            if on_delivery:
                on_delivery(case, t0, change)
            time.sleep(pause)
            if not target.make_active() and counted:
                result.focus_lost += 1
    return results

"""Text delivery on KWin (headless kwin_wayland --virtual, run as an unprivileged user), into a
native GTK 3 text field and a native Qt one: `harfpad --press 1` started as a process, harfpad's
Super+C (a kglobalaccel shortcut) pressed on the user's keyboard (KWin's fake input, as the tests
press it), and `harfpad --press 1` while the user holds Shift, timed from Shift's release (the
paste waits for it); beside them the floor of a paste (bench/tools/bare_paste_wayland: data-control
and fake input, persistent). KWin offers no virtual keyboard, so wtype has nothing to type with.
Cases take turns round by round; the first rounds are warm-up.

Runs in a process of its own (the tests' Wayland desktop has its own `desktop` module):
    kwin_latency.py BUILD ROUNDS WARMUP LOGS   prints the results as JSON on stdout
"""
import json
import os
import shutil
import subprocess
import sys
import time

import machine
from sway_latency import SERVING_NAME
from wayland_rounds import TEXT, Case, bare_paste, results_of, take_turns

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# How long the user holds Shift after `--press` has returned: well within the keypad's bound of
# one second on waiting for the release, after which it pastes regardless.
HOLD = 0.3  # seconds
LISTED = ("harfpad", "user_keyboard", "bare_paste_wayland")


def available():
    """Why the KWin cases cannot run here, or None."""
    for tool in ("kwin_wayland", "dbus-daemon"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    if not shutil.which("kbuildsycoca6") and not shutil.which("kbuildsycoca5"):
        return "kbuildsycoca6 or kbuildsycoca5 is not installed"
    return None


def measure(build, rounds, warmup, logs):
    """({case key: Case} with samples in milliseconds, the keypad's modifier check): a GTK 3
    field's cases, then a Qt field's, each on a KWin of its own, as on sway."""
    os.environ["GD_BIN_DIR"] = os.path.join(build, "bin")
    sys.path.insert(0, os.path.join(REPO, "tests", "wayland"))
    cases, check = _measure_into("GTK", build, rounds, warmup, logs)
    qt_cases, _ = _measure_into("Qt", build, rounds, warmup, logs)
    cases.update(qt_cases)
    return cases, check


def _start_keypad(desk, verbose):
    from wayland_desktop import wait_until  # noqa: E402

    argv = ["harfpad", "--verbose"] if verbose else ["harfpad"]
    keypad = desk.spawn_lines("harfpad", argv,
                              extra_env={"QT_QPA_PLATFORM": "wayland", "HOME": desk.tmp,
                                         "XDG_CONFIG_HOME": desk.tmp})
    wait_until(lambda: desk.bus_has(SERVING_NAME), what="harfpad to serve")

    def hotkeys_held():
        done = desk.run(["harfpad", "--check-hotkeys"])
        lines = done.stdout.decode().splitlines()
        return done.returncode == 0 and lines and all(": ok" in line for line in lines)

    wait_until(hotkeys_held, what="harfpad's hotkeys held in kglobalaccel")
    return keypad


def _modifier_check(desk):
    """What the keypad's trace names as its way of seeing held modifiers, read from a --verbose
    keypad started and stopped before the measured one (which runs untraced)."""
    keypad = _start_keypad(desk, verbose=True)
    index = keypad.wait_for_line("modifier check")
    line = keypad.lines()[index]
    keypad.stop()
    return line[line.index("modifier check"):]


def _measure_into(field, build, rounds, warmup, logs):
    from kwin_desktop import KWinDesktop  # noqa: E402
    from wayland_desktop import QtTarget, wait_until  # noqa: E402

    bare_tool = os.path.join(build, "bench", "bare_paste_wayland")
    with KWinDesktop(listed=LISTED, window_management=LISTED, key_states=LISTED,
                     others={"bare_paste_wayland": bare_tool}) as desk:
        keys = desk.start_user_keyboard()
        check = _modifier_check(desk)
        # Started as a user starts it, as on sway: untraced.
        keypad = _start_keypad(desk, verbose=False)
        bare = desk.spawn_lines("bare_paste_wayland", ["bare_paste_wayland"], stdin=True)
        bare.wait_for_out("^ready$")
        if field == "GTK":
            target = desk.start_target(title="Bench field")
        else:
            target = QtTarget(desk, "Bench field")
        wait_until(target.focused, what="the field to keep the focus")
        press_argv = desk.drop + [desk.program("harfpad"), "--press", "1"]

        def start_press():
            return subprocess.Popen(press_argv, env=desk.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)

        def press():
            # Timed from just before the process starts, as a one-shot tool is.
            started = start_press()

            def ended():
                started.wait(timeout=10)

            return ended

        def hotkey():
            # Measured from C leaving the user's keyboard, Super let go right after it: the
            # paste waits for that (sent under Super, Ctrl+V would be Ctrl+Super+V).
            keys.down("Super_L")
            pressed = keys.answered(keys.send("tap", "c"))
            keys.up("Super_L")
            return lambda: pressed

        def under_shift():
            # Measured from Shift leaving the user's keyboard, up to then the paste waits.
            keys.down("Shift_L")
            start_press().wait(timeout=10)
            time.sleep(HOLD)
            sent = keys.send("up", "Shift_L")
            return lambda: keys.answered(sent)


        prefix, suffix = ("kwin-", "") if field == "GTK" else ("kwin-qt-", ", Qt field")
        cases = [
            Case(prefix + "harfpad-press", "harfpad --press 1 (a process started)" + suffix,
                 press),
            Case(prefix + "harfpad-hotkey",
                 "harfpad hotkey (super+c), a kglobalaccel shortcut" + suffix, hotkey),
            Case(prefix + "harfpad-shift-release",
                 "harfpad --press 1 under a held Shift, from its release" + suffix, under_shift,
                 waits=True),
            Case(prefix + "bare-paste",
                 "bare paste (data-control + fake input, in process)" + suffix, bare_paste(bare)),
        ]
        take_turns(cases, keys, target, rounds, warmup)
        with open(os.path.join(logs, f"kwin-harfpad-{field}.log"), "w") as f:
            f.write("\n".join(keypad.lines()))
        return {c.key: c for c in cases}, check


def run(build, rounds, warmup, logs):
    """The KWin cases from a process of their own: {"skipped": why} or {"latency": [...],
    "version": KWin's, "modifier_check": the keypad's way of seeing held modifiers}."""
    why = available()
    if why:
        return {"skipped": why}
    done = subprocess.run([sys.executable, os.path.abspath(__file__), build, str(rounds),
                           str(warmup), logs], capture_output=True, timeout=900)
    with open(os.path.join(logs, "kwin.log"), "wb") as f:
        f.write(done.stderr)
    if done.returncode != 0:
        return {"skipped": f"the KWin run failed (see {os.path.join(logs, 'kwin.log')})"}
    measured = json.loads(done.stdout)
    version = machine.package_version("kwin-wayland").split(":")[-1]  # without the epoch
    return {"skipped": None, "version": version, "load": round(os.getloadavg()[1], 1),
            **measured}


if __name__ == "__main__":
    build_dir, rounds_, warmup_, logs_ = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    cases_, check_ = measure(build_dir, rounds_, warmup_, logs_)
    json.dump({"latency": results_of(list(cases_.values())), "modifier_check": check_}, sys.stdout)

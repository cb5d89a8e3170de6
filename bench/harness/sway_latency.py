"""Hotkey → text on sway (headless, run as an unprivileged user), into a native GTK 3 text field
and a native Qt one: harfpad's binding, which sway tells the running keypad on its IPC socket,
beside the floor of a paste (bench/tools/bare_paste_wayland: data-control and a virtual keyboard
of its own, persistent) and what a script types with on Wayland: a one-shot `wtype ç`, and
`wl-copy ç` then `wtype` Ctrl+V. Cases take turns round by round; the first rounds are warm-up.

Runs in a process of its own (the tests' Wayland desktop has its own `desktop` module):
    sway_latency.py BUILD ROUNDS WARMUP LOGS   prints the results as JSON on stdout
"""
import json
import os
import shutil
import subprocess
import sys
import time

from stats import summary

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MISSED_AFTER = 2.0  # seconds
CLEAR_EVERY = 20  # deliveries after which the field is emptied
TEXT = "\u00e7"
SERVING_NAME = "org.glyphdeck.harfpad"  # the running keypad's name on the session bus


class Case:
    def __init__(self, key, label, fire, absent=None):
        self.key, self.label, self.fire = key, label, fire
        self.absent = absent  # why it is not measured here
        self.samples, self.missed, self.wrong = [], 0, []


def available():
    """Why the sway cases cannot run here, or None."""
    for tool in ("sway", "swaymsg"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    return None


def _missing(*tools):
    """Why a case that runs these tools cannot run here, or None."""
    absent = [t for t in tools if not shutil.which(t)]
    return f"{' and '.join(absent)} not installed" if absent else None


def _arrival(target, before, deadline):
    """The time the field itself gives its next change (no polling delay in it), or None."""
    change = target.wait_change(before, deadline)
    return change[1] if change else None


def measure(build, rounds, warmup, logs):
    """{case key: Case} with samples in milliseconds: a GTK 3 field's cases, then a Qt field's,
    each on a sway of its own (a second field would compile every keymap of the GTK cases)."""
    os.environ["GD_BIN_DIR"] = os.path.join(build, "bin")
    sys.path.insert(0, os.path.join(REPO, "tests", "wayland"))
    cases = _measure_into("GTK", build, rounds, warmup, logs)
    # Qt pastes on wtype's Ctrl+V; the GTK 3 field never asks for the clipboard on it.
    cases.update(_measure_into("Qt", build, rounds, warmup, logs))
    return cases


def _measure_into(field, build, rounds, warmup, logs):
    from wayland_desktop import QtTarget, WaylandDesktop, wait_until  # noqa: E402

    harfpad = os.path.join(build, "bin", "harfpad")
    with WaylandDesktop() as desk:
        keys = desk.start_user_keyboard()
        if field == "GTK":
            target = desk.start_target(title="Bench field")
        else:
            target = QtTarget(desk, "Bench field")
        lines = subprocess.run([harfpad, "--print-bindings", "sway"], env=desk.env,
                               capture_output=True, check=True, timeout=30).stdout.decode()
        for line in lines.splitlines():
            desk.swaymsg(line)
        # Started as a user starts it, as the X11 cases are: a --verbose trace writes three
        # lines a press to a pipe whose reader wakes on the same two cores.
        keypad = desk.spawn_lines("harfpad", [harfpad],
                                  extra_env={"QT_QPA_PLATFORM": "wayland", "HOME": desk.tmp,
                                             "XDG_CONFIG_HOME": desk.tmp})
        wait_until(lambda: desk.bus_has(SERVING_NAME), what="harfpad to serve")
        bare = desk.spawn_lines("bare_paste_wayland",
                                [os.path.join(build, "bench", "bare_paste_wayland")], stdin=True)
        bare.wait_for_out("^ready$")
        wait_until(target.focused, what="the field to keep the focus")

        def press_binding():
            # Measured from the key leaving the bench's keyboard, as the X11 cases measure from
            # their driver's stamp: its answer, read after the text, gives that time.
            sent = keys.send("tap", "c")
            return lambda: keys.answered(sent)

        def bare_paste():
            # Measured from the tool's own stamp, taken just before it makes the selection.
            start = len(bare.out_lines())
            bare.send("paste " + TEXT.encode().hex())

            def answered():
                index = bare.wait_for_out("^(ok|error)", start)  # before the lines are read
                answer = bare.out_lines()[index].split()
                return int(answer[1]) / 1e9 if answer[0] == "ok" else None

            return answered

        def one_shot_wtype():
            subprocess.Popen(["wtype", TEXT], env=desk.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)

        def copy_and_paste():
            # As a script does: wl-copy returns once it serves the text from the background.
            subprocess.run(["wl-copy", TEXT], env=desk.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=10)
            subprocess.Popen(["wtype", "-M", "ctrl", "-k", "v", "-m", "ctrl"], env=desk.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        prefix, suffix = ("sway-", "") if field == "GTK" else ("sway-qt-", ", Qt field")
        cases = [
            Case(prefix + "harfpad-binding",
                 "harfpad binding (super+c), heard on sway's IPC" + suffix, press_binding),
            Case(prefix + "bare-paste",
                 "bare paste (data-control + virtual keyboard, in process)" + suffix, bare_paste),
            Case(prefix + "wtype", "wtype ç (one-shot)" + suffix, one_shot_wtype,
                 _missing("wtype")),
            Case(prefix + "wl-copy-wtype", "wl-copy ç, then wtype ctrl+v" + suffix,
                 copy_and_paste, _missing("wl-copy", "wtype")),
        ]
        measured = [c for c in cases if not c.absent]
        delivered = 0
        for round_ in range(rounds + warmup):
            for case in measured:
                if delivered and delivered % CLEAR_EVERY == 0:
                    keys.combination("Control_L", "a")
                    keys.tap("BackSpace")
                    wait_until(lambda: target.text() == "", what="the field to be emptied")
                held = case.fire == press_binding
                if held:
                    keys.down("Super_L")
                before = len(target.texts())
                t0 = time.monotonic()
                answered = case.fire()
                t1 = _arrival(target, before, t0 + MISSED_AFTER)
                if answered:
                    t0 = answered() or t0
                if held:
                    keys.up("Super_L")
                time.sleep(0.05)  # anything that would come twice comes now
                delivered += 1
                if round_ < warmup:
                    continue
                if t1 is None:
                    case.missed += 1
                elif not target.text().endswith(TEXT) or len(target.texts()) != before + 1:
                    case.wrong.append(target.text()[-3:])
                else:
                    case.samples.append((t1 - t0) * 1000)
        with open(os.path.join(logs, f"sway-harfpad-{field}.log"), "w") as f:
            f.write("\n".join(keypad.lines()))
        return {c.key: c for c in cases}


def results_of(cases):
    return [{"key": c.key, "label": c.label, "summary": summary(c.samples), "samples": c.samples,
             "missed": c.missed, "wrong": c.wrong, "absent": c.absent} for c in cases.values()]


def run(build, rounds, warmup, logs):
    """The sway cases from a process of their own: {"skipped": why} or {"latency": [...]}."""
    why = available()
    if why:
        return {"skipped": why}
    done = subprocess.run([sys.executable, os.path.abspath(__file__), build, str(rounds),
                           str(warmup), logs], capture_output=True, timeout=900)
    with open(os.path.join(logs, "sway.log"), "wb") as f:
        f.write(done.stderr)
    if done.returncode != 0:
        return {"skipped": f"the sway run failed (see {os.path.join(logs, 'sway.log')})"}
    return {"skipped": None, "latency": json.loads(done.stdout)}


if __name__ == "__main__":
    build_dir, rounds_, warmup_, logs_ = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    json.dump(results_of(measure(build_dir, rounds_, warmup_, logs_)), sys.stdout)

"""What the Wayland latency runs (sway_latency.py, labwc_latency.py, gnome_latency.py) share: a
case, the rounds in which cases take turns, delivering ç into a native text field one at a time,
and the run in a process of its own (the tests' Wayland desktop has its own `desktop` module)."""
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
# After a target has read a copy the keypad waits this long before it copies again (a GTK 3
# target takes what it read in a later turn of its main loop: data_control_clipboard.cpp). A
# case right after a keypad's paste would be charged that pause: the keypad's cases wait it out
# before the next case starts.
KEYPAD_SETTLE = 0.1  # seconds


class Case:
    """fire() starts a delivery and may give a function that tells when its input went out (else
    the delivery is timed from fire()); held: a key the user holds meanwhile (a binding's
    modifier); settled(): waits, bounded, until the next case can start (a click's focus back in
    the field); waits: the text must not come before fire() returns (a paste held back until
    the user lets go of a key), else it counts as wrong."""

    def __init__(self, key, label, fire, absent=None, held=None, settled=None, waits=False):
        self.key, self.label, self.fire = key, label, fire
        self.absent = absent  # why it is not measured here
        self.held, self.settled, self.waits = held, settled, waits
        self.samples, self.missed, self.wrong = [], 0, []


def missing(*tools):
    """Why a case that runs these tools cannot run here, or None."""
    absent = [t for t in tools if not shutil.which(t)]
    return f"{' and '.join(absent)} not installed" if absent else None


def use_tests_desktops(build):
    """The tests' Wayland desktops, run with the programs of build."""
    os.environ["GD_BIN_DIR"] = os.path.join(build, "bin")
    sys.path.insert(0, os.path.join(REPO, "tests", "wayland"))


def take_turns(cases, keys, target, rounds, warmup):
    """Delivers through each measured case in turn, round by round; the first warmup rounds are
    not counted. Samples in milliseconds, from the input's own stamp to the field's."""
    from wayland_desktop import wait_until  # noqa: E402

    measured = [c for c in cases if not c.absent]
    delivered = 0
    for round_ in range(rounds + warmup):
        for case in measured:
            if delivered and delivered % CLEAR_EVERY == 0:
                keys.combination("Control_L", "a")
                keys.tap("BackSpace")
                wait_until(lambda: target.text() == "", what="the field to be emptied")
            if case.held:
                keys.down(case.held)
            before = len(target.texts())
            t0 = time.monotonic()
            answered = case.fire()
            early = case.waits and len(target.texts()) > before
            # The time the field itself gives its next change (no polling delay in it).
            change = None if early else target.wait_change(before, t0 + MISSED_AFTER)
            t1 = change[1] if change else None
            if answered:
                t0 = answered() or t0
            if case.held:
                keys.up(case.held)
            if case.settled:
                case.settled()
            time.sleep(0.05)  # anything that would come twice comes now
            delivered += 1
            if round_ < warmup:
                continue
            if early:
                case.wrong.append("before the release")
            elif t1 is None:
                case.missed += 1
            elif not target.text().endswith(TEXT) or len(target.texts()) != before + 1:
                case.wrong.append(target.text()[-3:])
            else:
                case.samples.append((t1 - t0) * 1000)


def bare_paste(bare):
    """The fire() of a case of bench/tools/bare_paste_wayland, running as bare: measured from
    the tool's own stamp, taken just before it makes the selection."""

    def fire():
        start = len(bare.out_lines())
        bare.send("paste " + TEXT.encode().hex())

        def answered():
            index = bare.wait_for_out("^(ok|error)", start)  # before the lines are read
            answer = bare.out_lines()[index].split()
            return int(answer[1]) / 1e9 if answer[0] == "ok" else None

        return answered

    return fire


def results_of(cases):
    return [{"key": c.key, "label": c.label, "summary": summary(c.samples), "samples": c.samples,
             "missed": c.missed, "wrong": c.wrong, "absent": c.absent} for c in cases]


def run_apart(script, name, build, rounds, warmup, logs):
    """script's cases in a process of their own: {"skipped": why} or {"latency": [...]}; its
    stderr goes to logs/NAME.log."""
    done = subprocess.run([sys.executable, os.path.abspath(script), build, str(rounds),
                           str(warmup), logs], capture_output=True, timeout=900)
    log = os.path.join(logs, f"{name}.log")
    with open(log, "wb") as f:
        f.write(done.stderr)
    if done.returncode != 0:
        return {"skipped": f"the {name} run failed (see {log})"}
    return {"skipped": None, "latency": json.loads(done.stdout)}


def main(measure):
    """A script's entry: BUILD ROUNDS WARMUP LOGS; prints its cases' results as JSON."""
    build, rounds, warmup, logs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    json.dump(results_of(measure(build, rounds, warmup, logs)), sys.stdout)

"""Two or more harfpad builds on one headless sway, in turn: hotkey → text into a GTK 3 field (or
a Qt one), as `sway_latency.py` measures it, with the bare paste and a one-shot `wtype ç` (where
installed) taking turns with every press, so that a change is measured against the same
desktop, the same load and the same floor.

    sway_ab.py BLOCKS PRESSES NAME=PATH [NAME=PATH ...]

PATH is a harfpad binary; keep its file name `harfpad` (Qt names the window by it, and the
printed bindings keep the window from taking the focus). Each block starts each build in turn
(the order reversed every other block), makes PRESSES counted rounds after one warm-up round,
and stops it. Prints one line per build, for the bare paste and for `wtype`: median, quartiles,
missed; and each build's median over the bare paste's of its own blocks. The bench keyboard
(`user_keyboard`), the Qt field and the bare paste come from GD_BUILD_DIR, build/ by default;
AB_FIELD=Qt measures into the Qt field; AB_FLAGS adds options to every keypad's command line
(AB_FLAGS=--verbose for its trace).
"""
import os
import statistics
import subprocess
import sys
import time

from sway_latency import SERVING_NAME
from wayland_rounds import KEYPAD_SETTLE, REPO, TEXT, Case, bare_paste, missing, take_turns, use_tests_desktops


def measure(blocks, presses, builds):
    build = os.environ.get("GD_BUILD_DIR", os.path.join(REPO, "build"))
    use_tests_desktops(build)
    from wayland_desktop import QtTarget, WaylandDesktop, wait_until  # noqa: E402

    totals = {name: Case(name, name, None) for name, _ in builds}
    totals["bare paste"] = Case("bare", "bare paste", None)
    totals["wtype"] = Case("wtype", "wtype", None, missing("wtype"))
    # Each build's own share of bare-paste samples, for its ratio.
    floors = {name: [] for name, _ in builds}
    with WaylandDesktop() as desk:
        keys = desk.start_user_keyboard()
        if os.environ.get("AB_FIELD") == "Qt":
            target = QtTarget(desk, "Bench field")
        else:
            target = desk.start_target(title="Bench field")
        lines = subprocess.run([builds[0][1], "--print-bindings", "sway"], env=desk.env,
                               capture_output=True, check=True, timeout=30).stdout.decode()
        for line in lines.splitlines():
            desk.swaymsg(line)
        bare = desk.spawn_lines("bare_paste_wayland",
                                [os.path.join(build, "bench", "bare_paste_wayland")], stdin=True)
        bare.wait_for_out("^ready$")

        def press():
            sent = keys.send("tap", "c")
            return lambda: keys.answered(sent)

        def wtype():
            subprocess.Popen(["wtype", TEXT], env=desk.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)

        for block in range(blocks):
            for name, path in builds if block % 2 == 0 else builds[::-1]:
                keypad = desk.spawn_lines(name, [path, *os.environ.get("AB_FLAGS", "").split()],
                                          extra_env={"QT_QPA_PLATFORM": "wayland",
                                                     "HOME": desk.tmp, "XDG_CONFIG_HOME": desk.tmp})
                wait_until(lambda: desk.bus_has(SERVING_NAME), what=f"{name} to serve")
                wait_until(target.focused, what="the field to keep the focus")
                cases = [Case(name, name, press, held="Super_L",
                              settled=lambda: time.sleep(KEYPAD_SETTLE)),
                         Case("bare", "bare paste", bare_paste(bare)),
                         Case("wtype", "wtype", wtype, missing("wtype"))]
                take_turns(cases, keys, target, presses, 1)
                for case, total in zip(cases, (totals[name], totals["bare paste"],
                                               totals["wtype"])):
                    total.samples += case.samples
                    total.missed += case.missed + len(case.wrong)
                floors[name] += cases[1].samples
                keypad.stop()
                desk.processes.remove(keypad)
    return totals, floors


def report(totals, floors):
    load = " ".join(open("/proc/loadavg").read().split()[:3])
    print(f"load average at the end: {load}")
    for name, case in totals.items():
        if case.absent or len(case.samples) < 2:
            print(f"{name}: {len(case.samples)} samples, {case.missed} missed")
            continue
        q1, median, q3 = statistics.quantiles(case.samples, n=4)
        print(f"{name}: n={len(case.samples)} median {median:.2f} ms (quartiles {q1:.2f}–{q3:.2f}), "
              f"missed {case.missed}")
    for name, floor in floors.items():
        if len(floor) >= 2 and len(totals[name].samples) >= 2:
            ratio = statistics.median(totals[name].samples) / statistics.median(floor)
            print(f"{name} ÷ the bare paste of its blocks: {ratio:.2f}")


if __name__ == "__main__":
    builds_ = [arg.split("=", 1) for arg in sys.argv[3:]]
    report(*measure(int(sys.argv[1]), int(sys.argv[2]), builds_))

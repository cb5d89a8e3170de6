"""Two or more harfpad builds on one headless sway, in turn: hotkey → text into a GTK field, as
`sway_latency.py` measures it, with a one-shot `wtype ç` after every press, so that a change
is measured against the same desktop, the same load and the same `wtype`.

    sway_ab.py BLOCKS PRESSES NAME=PATH [NAME=PATH ...]

PATH is a harfpad binary; keep its file name `harfpad` (Qt names the window by it, and the
printed bindings keep the window from taking the focus). Each block starts each build in turn
(the order reversed every other block), makes PRESSES counted presses after one warm-up press,
and stops it. Prints one line per build and for `wtype`: median, quartiles, missed. The bench
keyboard (`user_keyboard`) comes from GD_BIN_DIR, build/bin by default; AB_FLAGS adds options
to every keypad's command line (AB_FLAGS=--verbose for its trace).
"""
import os
import statistics
import subprocess
import sys
import time

from sway_latency import CLEAR_EVERY, MISSED_AFTER, REPO, SERVING_NAME, TEXT, _arrival


def measure(blocks, presses, builds):
    sys.path.insert(0, os.path.join(REPO, "tests", "wayland"))
    os.environ.setdefault("GD_BIN_DIR", os.path.join(REPO, "build", "bin"))
    from wayland_desktop import WaylandDesktop, wait_until  # noqa: E402

    samples = {name: [] for name, _ in builds}
    samples["wtype"] = []
    missed = dict.fromkeys(samples, 0)
    with WaylandDesktop() as desk:
        keys = desk.start_user_keyboard()
        target = desk.start_target(title="Bench field")
        lines = subprocess.run([builds[0][1], "--print-bindings", "sway"], env=desk.env,
                               capture_output=True, check=True, timeout=30).stdout.decode()
        for line in lines.splitlines():
            desk.swaymsg(line)
        delivered = 0

        def deliver(case, fire):
            nonlocal delivered
            if delivered and delivered % CLEAR_EVERY == 0:
                keys.combination("Control_L", "a")
                keys.tap("BackSpace")
                wait_until(lambda: target.text() == "", what="the field to be emptied")
            delivered += 1
            before = len(target.texts())
            t0, after = fire()
            t1 = _arrival(target, before, t0 + MISSED_AFTER)
            t0 = after() or t0  # the keyboard's own stamp of the press, where it gives one
            time.sleep(0.05)  # anything that would come twice comes now
            if t1 is None or not target.text().endswith(TEXT):
                return None
            return (t1 - t0) * 1000

        def press():
            keys.down("Super_L")
            t0 = time.monotonic()
            sent = keys.send("tap", "c")

            def release():
                pressed = keys.answered(sent)
                keys.up("Super_L")
                return pressed
            return t0, release

        def wtype():
            t0 = time.monotonic()
            subprocess.Popen(["wtype", TEXT], env=desk.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
            return t0, lambda: None

        for block in range(blocks):
            for name, path in builds if block % 2 == 0 else builds[::-1]:
                keypad = desk.spawn_lines(name, [path, *os.environ.get("AB_FLAGS", "").split()],
                                          extra_env={"QT_QPA_PLATFORM": "wayland",
                                                     "HOME": desk.tmp, "XDG_CONFIG_HOME": desk.tmp})
                wait_until(lambda: desk.bus_has(SERVING_NAME), what=f"{name} to serve")
                wait_until(target.focused, what="the field to keep the focus")
                for i in range(presses + 1):
                    for case, fire in ((name, press), ("wtype", wtype)):
                        sample = deliver(case, fire)
                        if i == 0:
                            continue  # warm-up
                        if sample is None:
                            missed[case] += 1
                        else:
                            samples[case].append(sample)
                keypad.stop()
                desk.processes.remove(keypad)
    return samples, missed


def report(samples, missed):
    load = " ".join(open("/proc/loadavg").read().split()[:3])
    print(f"load average at the end: {load}")
    for case, values in samples.items():
        if len(values) < 2:
            print(f"{case}: {len(values)} samples, {missed[case]} missed")
            continue
        q1, median, q3 = statistics.quantiles(values, n=4)
        print(f"{case}: n={len(values)} median {median:.2f} ms (quartiles {q1:.2f}–{q3:.2f}), "
              f"missed {missed[case]}")


if __name__ == "__main__":
    builds_ = [arg.split("=", 1) for arg in sys.argv[3:]]
    report(*measure(int(sys.argv[1]), int(sys.argv[2]), builds_))

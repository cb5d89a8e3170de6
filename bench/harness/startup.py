"""Start-up: from fork() to the program's window mapped by the window manager."""
from programs import Launched


def measure(desktop, subjects, runs, logs):
    """subjects: list of Subject; returns {row label: [ms, ...]}. The first round warms the file
    cache and is not counted; rounds interleave the subjects so drift hits all alike."""
    samples = {}
    for round_ in range(runs + 1):
        for subject in (s for s in subjects if not s.control):
            launched = Launched(desktop, subject.name, subject.argv, cwd=subject.cwd,
                                log=f"{logs}/startup-{subject.key}.log")
            try:
                first = launched.wait_window()
                rows = {subject.label: first.t - launched.spawn_ns}
                if subject.start_box:
                    pressed, keypad = launched.dismiss(first)
                    rows[f"{subject.label}: keypad after its start-up box"] = keypad.t - pressed
            finally:
                launched.stop()
            if round_ > 0:
                for label, ns in rows.items():
                    samples.setdefault(label, []).append(ns / 1e6)
    return samples

"""The bench run: start-up, memory and idle cost, then delivery latency, on a headless desktop;
writes the Markdown table, the chart and the raw figures, and prints a one-line summary last."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

import footprint
import gnome_latency
import kwin_latency
import kwin_report
import labwc_latency
import latency
import machine
import report
import startup
import sway_latency
import traces
from desktop import Desktop
from processes import Timeout, adopt_orphans, reap_adopted, stop_all
from programs import Launched
from stats import summary
from subjects import subjects, typing_subjects, write_language_file

BENCH = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPO = os.path.dirname(BENCH)


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(REPO, "build"),
                        help="build directory holding bin/ and bench/ (default: build)")
    parser.add_argument("--quick", action="store_true",
                        help="a smoke run: few samples, results under bench/results/tmp/quick")
    parser.add_argument("--rounds", type=int, help="deliveries per latency case (default 60)")
    parser.add_argument("--out", help="results directory (default bench/results)")
    parser.add_argument("--only", choices=("kwin", "gnome", "x11"),
                        help="that part alone: PART.md and PART.json under bench/results/tmp/PART"
                             " (or --out); x11 is the X11 hotkeys, beside the other keypad and"
                             " alone, with their anchors; the tables of a full run are left alone")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.only:
        args.out = args.out or os.path.join(BENCH, "results", "tmp", args.only)
    if args.quick:
        args.rounds = args.rounds or 5
        args.startup_runs, args.idle_seconds, args.trace_rounds, args.warmup = 2, 2, 2, 1
        args.out = args.out or os.path.join(BENCH, "results", "tmp", "quick")
    else:
        args.rounds = args.rounds or 60
        args.startup_runs, args.idle_seconds, args.trace_rounds, args.warmup = 20, 10, 10, 3
        args.out = args.out or os.path.join(BENCH, "results")
    args.out = os.path.abspath(args.out)
    return args


def start_on_desktop(desktop, subject, logs, log_name):
    """Starts a subject and waits for its window (past glyphdeck's start-up box)."""
    launched = Launched(desktop, subject.name, subject.argv, cwd=subject.cwd,
                        log=os.path.join(logs, log_name))
    window = launched.wait_window()
    if subject.start_box:
        _, window = launched.dismiss(window)
    launched.main_window = window
    return launched


def keep_clear_of(desktop, launched, target_rect):
    """Moves a keypad that covers the text field, so clicks land on the keypad's keys."""
    x, y, w, h = desktop.driver.geometry(launched.main_window.window)
    tx, ty, tw, th = target_rect
    if x < tx + tw and tx < x + w and y < ty + th and ty < y + h:
        subprocess.run(["xdotool", "windowmove", "--sync", str(launched.main_window.window),
                        "560", "160"], env=desktop.env, check=True, timeout=10)


def run_footprint(desktop, subs, args, logs):
    running = {}
    try:
        for s in subs:
            running[s.key] = start_on_desktop(desktop, s, logs, f"footprint-{s.key}.log")
        tray_icons = {}
        for s in subs:
            if s.key in ("bare", "control"):
                continue
            try:
                running[s.key].wait_tray_icon(10)
                tray_icons[s.key] = True
            except Timeout:
                tray_icons[s.key] = False
        figures = footprint.measure({s.key: running[s.key].pid for s in subs}, args.idle_seconds)
        for key, docked in tray_icons.items():
            figures[key]["tray_icon"] = docked
        return figures
    finally:
        for launched in running.values():
            launched.stop()


def run_latency(desktop, subs, args, logs, rounds, verbose_logs=False, anchors=latency.ANCHORS,
                clicks=True, key_suffix="", label_suffix=""):
    """Starts the keypads and the text field, runs the cases; returns (results, cases,
    deliveries, active-window events, {window id: name}). anchors: the anchor cases run beside
    the keypads' (none in a traced run); key_suffix and label_suffix tell this run's cases from
    another's."""
    keypads = {}
    target = None
    spy = None
    bare_paste = None
    deliveries = []
    window_events = []
    names = {0: "none"}
    try:
        for s in subs:
            if s.is_keypad:
                keypads[s.key] = start_on_desktop(desktop, s, logs, f"latency-{s.key}"
                                                  f"{'-verbose' if verbose_logs else ''}.log")
        target = latency.Target(desktop, os.path.join(logs, "latency-target.log"))
        target.make_active(10)
        target_rect = desktop.driver.geometry(target.window)
        keypad_cases = []
        programs = {s.key: s.name for s in subs if s.is_keypad}
        for key, launched in keypads.items():
            keep_clear_of(desktop, launched, target_rect)
            others = [name for other, name in programs.items() if other != key]
            keypad_cases += latency.keypad_cases(desktop, key, launched.main_window, others,
                                                 key_suffix)
        hotkeys = [c for c in keypad_cases if "-hotkey" in c.key]
        clicks = [c for c in keypad_cases if "-click" in c.key] if clicks else []
        anchors = () if verbose_logs else anchors
        if "bare-paste" in anchors:
            bare_paste = latency.BarePaste(desktop, os.path.join(logs, f"bare-paste{key_suffix}.log"))
        anchor_cases = latency.anchor_cases(desktop, bare_paste, anchors, key_suffix,
                                            label_suffix)
        if verbose_logs:
            spy = traces.ActiveWindowSpy(desktop.env)

        def record(case, t0, change):
            deliveries.append((case.key, t0, change[0] if change else None))

        # Clicks run in a block of their own: a click that goes astray can hold up the keypad's
        # next delivery, which must not be charged to its hotkey.
        results = latency.measure(target, hotkeys + anchor_cases, rounds, args.warmup,
                                  on_delivery=record)
        results.update(latency.measure(target, clicks, rounds, args.warmup, on_delivery=record))
        cases = hotkeys + clicks
        if clicks and anchor_cases:
            activation, results[activation.key] = latency.activation_case(
                desktop, target, [k.main_window.window for k in keypads.values()], rounds,
                args.warmup)
            cases.append(activation)
        cases += anchor_cases
        names[target.window] = "text field"
        names.update({launched.main_window.window: key for key, launched in keypads.items()})
        if spy:
            window_events = spy.events(names)
        return results, cases, deliveries, window_events, names
    finally:
        if spy:
            spy.stop()
        if bare_paste:
            bare_paste.stop()
        if target:
            target.stop()
        for launched in keypads.values():
            launched.stop()
        reap_adopted("xclip", stop=True)


def run_alone(desktop, subs, args, logs):
    """Each keypad's hotkey with no other keypad running, beside the bare paste and xdotool type
    in the same run; nothing when only one keypad is built (the main run is then alone)."""
    keypads = [s for s in subs if s.is_keypad]
    results, cases = {}, []
    if len(keypads) < 2:
        return results, cases
    for s in keypads:
        print(f"bench: delivery latency, {s.name} alone ...", file=sys.stderr)
        r, c, _, _, _ = run_latency(desktop, [s], args, logs, args.rounds,
                                    anchors=("bare-paste", "xdotool-type"), clicks=False,
                                    key_suffix=f"-in-{s.key}-alone",
                                    label_suffix=f", in {s.name}'s run alone")
        results.update(r)
        cases += c
    return results, cases


def run_part_alone(args, name, title, measure, section, summary_line, installed):
    """One desktop's part alone: NAME.md and NAME.json under args.out. A part whose desktop is
    missing is skipped; one whose desktop is there and that failed fails the run."""
    logs = os.path.join(args.out, "logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    print(f"bench: delivery latency on {title} ...", file=sys.stderr)
    part = measure(args.build, args.rounds, args.warmup, logs)
    results = {"machine": machine.describe(), "settings": {"rounds": args.rounds,
                                                           "quick": args.quick}, name: part}
    with open(os.path.join(args.out, f"{name}.json"), "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)
    m = results["machine"]
    with open(os.path.join(args.out, f"{name}.md"), "w") as f:
        f.write("\n".join([f"Ran {m['date']} on {m['cpu']}, {m['cores']} cores; {m['os']}, Qt "
                           f"{m['qt']}."] + section(part, args.rounds)) + "\n")
    print(summary_line(part, os.path.relpath(os.path.join(args.out, f"{name}.md"), REPO)))
    return 1 if part.get("skipped") and installed() else 0


def run_kwin_alone(args):
    return run_part_alone(args, "kwin", "KWin", kwin_latency.run,
                          lambda part, rounds: [""] + kwin_report.markdown(part, rounds, "#"),
                          kwin_report.summary_line, kwin_latency.available)


def run_gnome_alone(args):
    return run_part_alone(args, "gnome", "GNOME", gnome_latency.run, report.gnome_section,
                          report.gnome_summary_line,
                          lambda: not gnome_latency.missing("mutter", "Xwayland"))


def start_desktop(desktop, build, tools, logs):
    """Starts the headless X11 desktop; the programs to measure there and the folder of the
    bench's language file they read."""
    desktop.start()
    language_dir = write_language_file(os.path.join(logs, "language"))
    return subjects(build, tools, language_dir), language_dir


def latency_rows(latency_results, cases):
    """The latency cases as the results' JSON holds them."""
    return [{"key": c.key, "label": c.label, "kind": c.kind, "program": c.program,
             "summary": summary(latency_results[c.key].samples),
             "samples": latency_results[c.key].samples,
             "missed": latency_results[c.key].missed,
             "wrong": latency_results[c.key].wrong,
             "focus_lost": latency_results[c.key].focus_lost} for c in cases]


def run_x11_hotkeys(args):
    """The X11 hotkeys against the anchors of their own runs: both keypads running, then each
    alone; no clicks, no typing directly, no traces."""
    tools = os.path.join(args.build, "bench")
    logs = os.path.join(args.out, "logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    adopt_orphans()
    began = time.monotonic()
    desktop = Desktop(tools, logs)
    try:
        subs, _ = start_desktop(desktop, args.build, tools, logs)
        print("bench: delivery latency, X11 hotkeys ...", file=sys.stderr)
        latency_results, cases, _, _, _ = run_latency(
            desktop, subs, args, logs, args.rounds,
            anchors=("bare-paste", "xtest-type", "xdotool-type"),
            clicks=False)
        alone_results, alone_cases = run_alone(desktop, subs, args, logs)
        latency_results.update(alone_results)
        cases += alone_cases
    finally:
        desktop.stop()
        stop_all()
    results = {
        "machine": machine.describe(),
        "settings": {"rounds": args.rounds, "quick": args.quick},
        "latency": latency_rows(latency_results, cases),
        "seconds": round(time.monotonic() - began),
    }
    with open(os.path.join(args.out, "x11.json"), "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)
    with open(os.path.join(args.out, "x11.md"), "w") as f:
        f.write(report.x11_markdown(results))
    print(report.x11_summary_line(results,
                                  os.path.relpath(os.path.join(args.out, "x11.md"), REPO)))
    return 0


def main():
    args = parse_args()
    if args.only == "kwin":
        return run_kwin_alone(args)
    if args.only == "gnome":
        return run_gnome_alone(args)
    if args.only == "x11":
        return run_x11_hotkeys(args)
    tools = os.path.join(args.build, "bench")
    logs = os.path.join(args.out, "logs") if args.quick else os.path.join(BENCH, "results", "tmp")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    os.makedirs(args.out, exist_ok=True)
    adopt_orphans()
    began = time.monotonic()

    desktop = Desktop(tools, logs)
    try:
        subs, language_dir = start_desktop(desktop, args.build, tools, logs)
        missing = [name for name in ("harfpad", "glyphdeck") if name not in {s.key for s in subs}]

        print("bench: start-up ...", file=sys.stderr)
        startup_samples = startup.measure(desktop, subs, args.startup_runs, logs)
        print("bench: memory and idle cost ...", file=sys.stderr)
        footprints = run_footprint(desktop, subs, args, logs)
        print("bench: delivery latency ...", file=sys.stderr)
        latency_results, cases, _, _, _ = run_latency(desktop, subs, args, logs, args.rounds)
        alone_results, alone_cases = run_alone(desktop, subs, args, logs)
        latency_results.update(alone_results)
        cases += alone_cases
        print("bench: delivery latency, typing directly ...", file=sys.stderr)
        typed_results, typed_cases, _, _, _ = run_latency(
            desktop, typing_subjects(args.build, language_dir), args, logs, args.rounds,
            anchors=())
        latency_results.update(typed_results)
        cases += typed_cases
        trace_steps = {}
        if any(s.is_keypad for s in subs):
            print("bench: delivery traces ...", file=sys.stderr)
            verbose_subs = subjects(args.build, tools, language_dir, verbose=True)
            _, _, deliveries, window_events, names = run_latency(
                desktop, verbose_subs, args, logs, args.trace_rounds, verbose_logs=True)
            trace_steps = traces.steps(deliveries, logs, window_events, names)
    finally:
        desktop.stop()
        stop_all()

    print("bench: delivery latency on sway ...", file=sys.stderr)
    sway = sway_latency.run(args.build, args.rounds, args.warmup, logs)
    print("bench: delivery latency on KWin ...", file=sys.stderr)
    kwin = kwin_latency.run(args.build, args.rounds, args.warmup, logs)
    print("bench: delivery latency on labwc ...", file=sys.stderr)
    labwc = labwc_latency.run(args.build, args.rounds, args.warmup, logs)
    print("bench: delivery latency on GNOME ...", file=sys.stderr)
    gnome = gnome_latency.run(args.build, args.rounds, args.warmup, logs)

    results = {
        "machine": machine.describe(),
        "settings": {"rounds": args.rounds, "startup_runs": args.startup_runs,
                     "idle_seconds": args.idle_seconds, "quick": args.quick},
        "missing": missing,
        "latency": latency_rows(latency_results, cases),
        "startup": {label: {"summary": summary(v), "samples": v}
                    for label, v in startup_samples.items()},
        "footprint": footprints,
        "sway": sway,
        "kwin": kwin,
        "labwc": labwc,
        "gnome": gnome,
        "windows": machine.windows_builds(REPO),
        "traces": trace_steps,
        "seconds": round(time.monotonic() - began),
    }
    with open(os.path.join(args.out, "latest.json"), "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)
    table = report.markdown(results)
    with open(os.path.join(args.out, "latest.md"), "w") as f:
        f.write(table)
    report.chart(results, os.path.join(args.out, "latency.png"))
    if not args.quick and args.out == os.path.join(BENCH, "results"):
        report.update_readme(os.path.join(BENCH, "README.md"), table)
    blind = results["footprint"].get("control", {}).get("wakeups", 0) == 0
    if blind:
        print("bench: the control's timer caused no wake-ups: the idle measure is blind",
              file=sys.stderr)
    print(report.summary_line(results, os.path.relpath(os.path.join(args.out, "latest.md"), REPO)))
    return 1 if blind else 0


if __name__ == "__main__":
    sys.exit(main())

"""The results as a Markdown table, a chart and a one-line summary."""
import re

import kwin_report
from stats import ratio

KEYPADS = ("harfpad", "glyphdeck")
README_BEGIN = "<!-- latest results: written by bench/run.sh -->"
README_END = "<!-- end of latest results -->"


def _ms(value):
    if value is None:
        return "–"
    return f"{value:.1f}" if value < 100 else f"{value:.0f}"


def _x(value):
    return "–" if value is None else f"{value:.2f}×"


def _mib(kib):
    return f"{kib / 1024:.1f}"


def _latency(results, key):
    for case in results["latency"]:
        if case["key"] == key:
            return case
    return None


def _median(results, key):
    case = _latency(results, key)
    return case["summary"]["median"] if case and case["summary"] else None


def _sway_median(results, key):
    for case in results.get("sway", {}).get("latency", []):
        if case["key"] == key and case["summary"]:
            return case["summary"]["median"]
    return None


def _wayland_section(run, compositor, caption):
    out = ["", f"## Delivery latency on {compositor}", ""]
    if run.get("skipped"):
        return out + [f"Not measured: {run['skipped']}."]
    out += [caption, "", "| case | n | median | p90 | max | missed |",
            "|---|---:|---:|---:|---:|---:|"]
    for case in run.get("latency", []):
        if case.get("absent"):
            out.append(f"| {case['label']} | not measured: {case['absent']} | | | | |")
            continue
        sm = case["summary"] or {"n": 0, "median": None, "p90": None, "max": None}
        out.append(f"| {case['label']} | {sm['n']} | {_ms(sm['median'])} | {_ms(sm['p90'])} | "
                   f"{_ms(sm['max'])} | {case['missed'] + len(case['wrong'])} |")
    return out


def gnome_section(gnome, rounds):
    """The GNOME part's table (mutter's version, where measured)."""
    version = f" {gnome['version']}" if gnome.get("version") else ""
    return _wayland_section(
        gnome, "GNOME",
        f"Milliseconds from the process's start (`--press`, the one-shot tool), the click leaving "
        f"the user's remote desktop pointer, or the bare paste's own stamp, to a native Wayland "
        f"text field's change on headless mutter{version} with XWayland, as the field stamps it: "
        f"GTK 3, or Qt where the case says so; {rounds} deliveries per case, cases taking turns. "
        f"harfpad runs on XWayland, types through a remote desktop session of its own and "
        f"offers its text as that session's clipboard.")


def gnome_summary_line(gnome, where):
    if gnome.get("skipped"):
        return f"bench: GNOME not measured: {gnome['skipped']}"
    medians = {c["key"]: c["summary"]["median"] if c["summary"] else None
               for c in gnome["latency"]}
    parts = [f"{name} {_ms(medians.get(key))} ms" for name, key in (
        ("--press", "gnome-harfpad-press"), ("click", "gnome-harfpad-click"),
        ("one-shot tool", "gnome-oneshot-paste"), ("bare paste", "gnome-bare-paste"))]
    return f"bench: GNOME{' ' + gnome.get('version', '')}, GTK field: {', '.join(parts)}; " \
           f"results in {where}"


def _startup_median(results, label):
    row = results["startup"].get(label)
    return row["summary"]["median"] if row and row["summary"] else None


def hotkey_targets(results):
    """The X11 hotkeys' (what, measured, limit, met) rows, each against its own run's anchors."""
    rows = []

    def row(what, value, limit):
        rows.append((what, _x(value), limit, None if value is None else value <= limit + 1e-9))

    for p in KEYPADS:
        other = [o for o in KEYPADS if o != p][0]
        for key, suffix, beside in ((f"{p}-hotkey", "", f"{other} running"),
                                    (f"{p}-hotkey-in-{p}-alone", f"-in-{p}-alone", "alone")):
            hotkey = _median(results, key)
            if hotkey is None and suffix:
                continue
            row(f"{p} hotkey ({beside}) median ÷ bare paste median",
                ratio(hotkey, _median(results, "bare-paste" + suffix)), 1.3)
            row(f"{p} hotkey ({beside}) median ÷ xdotool type median",
                ratio(hotkey, _median(results, "xdotool-type" + suffix)), 0.8)
    return rows


def targets(results):
    """(what, measured, limit, met) rows; met is None when it could not be measured."""
    rows = hotkey_targets(results)
    bare_start = _startup_median(results, "bare Qt window")
    footprint = results["footprint"]
    bare_rss = footprint.get("bare", {}).get("rss")
    bare_wakeups = footprint.get("bare-tray", {}).get("wakeups")

    def row(what, value, limit, shown=None):
        met = None if value is None else value <= limit + 1e-9
        rows.append((what, shown if shown is not None else _x(value), limit, met))

    for field, prefix in (("", "sway-"), (", Qt field", "sway-qt-")):
        binding = _sway_median(results, prefix + "harfpad-binding")
        row(f"harfpad binding on sway median ÷ sway's bare paste median{field}",
            ratio(binding, _sway_median(results, prefix + "bare-paste")), 1.3)
        row(f"harfpad binding on sway median ÷ one-shot wtype median{field}",
            ratio(binding, _sway_median(results, prefix + "wtype")), 0.2)
    for p in KEYPADS:
        row(f"{p} start-up median ÷ bare Qt window", ratio(_startup_median(results, p), bare_start),
            1.1)
    for p in KEYPADS:
        row(f"{p} idle RSS ÷ bare Qt window", ratio(footprint.get(p, {}).get("rss"), bare_rss), 1.1)
    for p in KEYPADS:
        wakeups = footprint.get(p, {}).get("wakeups")
        extra = None if wakeups is None or bare_wakeups is None else wakeups - bare_wakeups
        shown = "–" if extra is None else f"{wakeups} (bare Qt + tray icon: {bare_wakeups})"
        row(f"{p} idle wake-ups beyond the bare Qt window with a tray icon", extra, 0, shown)
    return rows


def _limit_text(what, limit):
    return f"≤ {limit:g}" if "wake-ups" in what else f"≤ {limit:g}×"


def _latency_section(results):
    out = ["", f"## Delivery latency", "",
           f"Milliseconds from the press (or the anchor tool's start) to the text field's change, "
           f"{results['settings']['rounds']} deliveries per case, cases taking turns.", "",
           "| case | n | median | p90 | max | missed | focus not returned |",
           "|---|---:|---:|---:|---:|---:|---:|"]
    for case in results["latency"]:
        sm = case["summary"] or {"n": 0, "median": None, "p90": None, "max": None}
        missed = case["missed"] + len(case["wrong"])
        out.append(f"| {case['label']} | {sm['n']} | {_ms(sm['median'])} | {_ms(sm['p90'])} | "
                   f"{_ms(sm['max'])} | {missed} | {case['focus_lost']} |")
    return out


def _targets_section(rows):
    out = ["", "## Targets", "", "| target | measured | limit | met |", "|---|---:|---:|:---:|"]
    for what, shown, limit, met in rows:
        mark = "not measured" if met is None else ("yes" if met else "**no**")
        out.append(f"| {what} | {shown} | {_limit_text(what, limit)} | {mark} |")
    return out


def x11_markdown(results):
    """The X11 hotkeys' part alone (run.py --only x11): its latency table and targets."""
    m = results["machine"]
    out = ["# X11 hotkeys", "",
           f"Ran {m['date']} on {m['cpu']}, {m['cores']} cores; {m['os']}, Qt {m['qt']}; "
           f"headless: Xvfb {m['xvfb']}, openbox. Part's run: {results['seconds']} s; load "
           f"average over the last 5 minutes at its end: {m['load']}."]
    out += _latency_section(results) + _targets_section(hotkey_targets(results))
    return "\n".join(out) + "\n"


def x11_summary_line(results, where):
    rows = hotkey_targets(results)
    shown = "; ".join(f"{what.split(' median')[0]} {value}" for what, value, _, _ in rows
                      if "bare paste" in what)
    met = sum(1 for r in rows if r[3])
    return (f"bench: vs bare paste: {shown}; targets met {met}/{len(rows)}; load "
            f"{results['machine']['load']}; results in {where}")


def markdown(results):
    m, s = results["machine"], results["settings"]
    out = ["# Benchmark results", ""]
    out.append(f"Ran {m['date']} on {m['cpu']}, {m['cores']} cores, {m['memory_gib']} GiB; "
               f"{m['os']}, kernel {m['kernel']}, Qt {m['qt']}; headless: Xvfb {m['xvfb']}, "
               f"openbox, trayer. Whole run: {results['seconds']} s; load average over the last "
               f"5 minutes at its end: {m['load']}."
               + (" **Quick smoke run: too few samples to compare.**" if s["quick"] else ""))
    if results["missing"]:
        out += ["", f"Not built, so not measured: {', '.join(results['missing'])}."]

    out += _latency_section(results)

    out += _wayland_section(
        results.get("sway", {}), "sway",
        f"Milliseconds from the key press or click (or the tool's start) to a native text "
        f"field's change on headless sway, as the field stamps it: GTK 3, or Qt where the case "
        f"says so; {s['rounds']} deliveries per case, cases taking turns.")
    out += _wayland_section(
        # Results from before labwc was measured have none.
        results.get("labwc", {"skipped": "not run"}), "labwc",
        f"Milliseconds from the click or key press (or the tool's stamp) to a native GTK 3 "
        f"text field's change on headless labwc, as the field stamps it; {s['rounds']} "
        f"deliveries per case, cases taking turns.")

    out += [""] + kwin_report.markdown(results.get("kwin", {"skipped": "not run"}), s["rounds"])
    # Results from before GNOME was measured have none.
    out += gnome_section(results.get("gnome", {"skipped": "not run"}), s["rounds"])

    out += _targets_section(targets(results))

    out += ["", "## Start-up", "",
            f"Milliseconds from fork() to the window mapped by the window manager, "
            f"{s['startup_runs']} runs each after one warm-up run.", "",
            "| program | n | min | median | p90 | max | median ÷ bare Qt |",
            "|---|---:|---:|---:|---:|---:|---:|"]
    bare_start = _startup_median(results, "bare Qt window")
    for label, row in results["startup"].items():
        sm = row["summary"]
        relative = "" if ": " in label else _x(ratio(sm["median"], bare_start))
        out.append(f"| {label} | {sm['n']} | {_ms(min(row['samples']))} | {_ms(sm['median'])} | "
                   f"{_ms(sm['p90'])} | {_ms(sm['max'])} | {relative} |")

    out += ["", "## Memory and idle cost", "",
            f"Resident memory in MiB after {s['idle_seconds']} s of idleness, window shown; "
            f"wake-ups are the context switches of all threads over those {s['idle_seconds']} s.",
            "", "| program | RSS | PSS | USS | threads | wake-ups | RSS ÷ bare Qt |",
            "|---|---:|---:|---:|---:|---:|---:|"]
    labels = {"bare": "bare Qt window", "bare-tray": "bare Qt window + tray icon",
              "control": "control: bare Qt window + 10 Hz timer"}
    bare_rss = results["footprint"].get("bare", {}).get("rss")
    for key, f in results["footprint"].items():
        tray = "" if f.get("tray_icon", True) else " (tray icon never docked)"
        busy = ", ".join(f"{n} {c}" for n, c in sorted(f["by_thread"].items()))
        out.append(f"| {labels.get(key, key)}{tray} | {_mib(f['rss'])} | {_mib(f['pss'])} | "
                   f"{_mib(f['uss'])} | {f['threads']} | {f['wakeups']}"
                   f"{f' ({busy})' if busy else ''} | {_x(ratio(f['rss'], bare_rss))} |")

    out += ["", "## Windows builds", "", "| program | build-win32 (i686) | build-win64 (x86_64) |",
            "|---|---:|---:|"]
    names = sorted({n for b in results["windows"].values() for n in b})
    for name in names:
        cells = []
        for folder in ("build-win32", "build-win64"):
            size = results["windows"].get(folder, {}).get(name)
            cells.append("not built" if size is None else f"{size / 1024:.0f} KiB ({size} bytes)")
        out.append(f"| {name} | {' | '.join(cells)} |")

    if results["traces"]:
        out += ["", "## Where the time goes", "",
                "Median milliseconds after the press at which each step of the keypads' "
                "`--verbose` trace appears (a separate run with tracing on).", ""]
        for case, rows in results["traces"].items():
            out += [f"**{case}**", "", "| step | ms after press | in deliveries |",
                    "|---|---:|---:|"]
            for r in rows:
                out.append(f"| {r['step']} | {r['median_ms']:.2f} | {r['seen']}/{r['deliveries']} |")
            out.append("")
    return "\n".join(out).rstrip() + "\n"


def chart(results, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch

    cases = [c for c in reversed(results["latency"]) if c["samples"]]
    if not cases:
        return
    fig, ax = plt.subplots(figsize=(10, 0.6 * len(cases) + 1.8))
    data = [c["samples"] for c in cases]
    boxes = ax.boxplot(data, vert=False, labels=[c["label"] for c in cases], whis=(0, 100),
                       widths=0.5, patch_artist=True, medianprops={"color": "black"})
    colours = {"keypad": "#4c8bd6", "anchor": "#bbbbbb"}
    for patch, case in zip(boxes["boxes"], cases):
        patch.set_facecolor(colours[case["kind"]])
    for y, case in enumerate(cases, start=1):
        s = case["summary"]
        ax.annotate(f"median {_ms(s['median'])} ms", (s["max"], y), xytext=(6, -3),
                    textcoords="offset points", fontsize=8)
    lows = min(min(d) for d in data)
    highs = max(max(d) for d in data)
    if lows > 0 and highs / lows > 30:
        ax.set_xscale("log")
    ax.set_xlim(right=highs * (3 if ax.get_xscale() == "log" else 1.25))
    ax.set_xlabel("milliseconds from the press to the text in the field "
                  "(box: quartiles, whiskers: min to max)")
    ax.set_title(f"Delivery latency, {results['settings']['rounds']} deliveries per case "
                 f"({results['machine']['cpu']}, {results['machine']['cores']} cores, "
                 f"headless X11)", fontsize=10)
    ax.legend(handles=[Patch(color=colours["keypad"], label="keypads"),
                       Patch(color=colours["anchor"], label="anchors")], loc="upper left",
              fontsize=8)
    ax.tick_params(axis="y", labelsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def update_readme(path, table):
    """Puts the table between the README's markers, headings moved one level down."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if README_BEGIN not in text or README_END not in text:
        return
    body = table.split("\n", 2)[2] if table.startswith("# ") else table
    body = re.sub(r"^(#+) ", r"#\1 ", body, flags=re.M)
    head, rest = text.split(README_BEGIN, 1)
    tail = rest.split(README_END, 1)[1]
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"{head}{README_BEGIN}\n\n{body}\n![latency](results/latency.png)\n\n"
                f"{README_END}{tail}")


def summary_line(results, where):
    parts = []
    bare = _median(results, "bare-paste")
    typing = _median(results, "xdotool-type")
    for p in KEYPADS:
        hotkey = _median(results, f"{p}-hotkey")
        if hotkey is not None:
            parts.append(f"{p} hotkey {_ms(hotkey)} ms ({_x(ratio(hotkey, bare))} bare paste, "
                         f"{_x(ratio(hotkey, typing))} xdotool type)")
    rows = targets(results)
    measured = [r for r in rows if r[3] is not None]
    met = sum(1 for r in measured if r[3])
    missing = f"; not built: {', '.join(results['missing'])}" if results["missing"] else ""
    return (f"bench: {'; '.join(parts) or 'no keypad measured'}; targets met {met}/{len(measured)}"
            f"{missing}; results in {where}")

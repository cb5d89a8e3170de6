"""The KWin section of the results: its table in Markdown, and its one-line summary."""


def _ms(value):
    return "–" if value is None else f"{value:.1f}"


def _median(kwin, key):
    case = next((c for c in kwin.get("latency", []) if c["key"] == key), None)
    return case["summary"]["median"] if case and case["summary"] else None


def markdown(kwin, rounds, level="##"):
    out = [f"{level} Delivery latency on KWin", ""]
    if kwin.get("skipped"):
        return out + [f"Not measured: {kwin['skipped']}."]
    out += [f"Milliseconds to a native text field's change on headless KWin {kwin['version']} "
            f"(`kwin_wayland --virtual`), as the field stamps it: GTK 3, or Qt where the case "
            f"says so; from the process's start (`--press`), the C of Super+C leaving the user's "
            f"keyboard (fake input), Shift let go after being held over a `--press`, or the bare "
            f"paste's own stamp; {rounds} deliveries per case, cases taking turns. The keypad "
            f"sees held modifiers through: {kwin['modifier_check'].split(': ', 1)[-1]}. Load "
            f"average over the last 5 minutes at the part's end: {kwin['load']}.", "",
            "| case | n | median | p90 | max | missed |", "|---|---:|---:|---:|---:|---:|"]
    for case in kwin["latency"]:
        sm = case["summary"] or {"n": 0, "median": None, "p90": None, "max": None}
        out.append(f"| {case['label']} | {sm['n']} | {_ms(sm['median'])} | {_ms(sm['p90'])} | "
                   f"{_ms(sm['max'])} | {case['missed'] + len(case['wrong'])} |")
    return out


def summary_line(kwin, where):
    if kwin.get("skipped"):
        return f"bench: KWin not measured: {kwin['skipped']}"
    parts = [f"{name} {_ms(_median(kwin, key))} ms" for name, key in (
        ("--press", "kwin-harfpad-press"), ("hotkey", "kwin-harfpad-hotkey"),
        ("Shift let go", "kwin-harfpad-shift-release"), ("bare paste", "kwin-bare-paste"))]
    return (f"bench: KWin {kwin['version']} ({kwin['modifier_check']}), GTK field: "
            f"{', '.join(parts)}; results in {where}")

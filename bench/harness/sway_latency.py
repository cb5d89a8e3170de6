"""Hotkey → text on sway (headless, run as an unprivileged user), into a native GTK 3 text field
and a native Qt one: harfpad's binding, which sway tells the running keypad on its IPC socket,
beside the floor of a paste (bench/tools/bare_paste_wayland: data-control and a virtual keyboard
of its own, persistent) and what a script types with on Wayland: a one-shot `wtype ç`, and
`wl-copy ç` then `wtype` Ctrl+V; and a click on harfpad's key with the user's (virtual)
pointer, after which the keypad gives the focus back through sway's IPC. Cases take turns round
by round; the first rounds are warm-up.

Runs in a process of its own (wayland_rounds.py):
    sway_latency.py BUILD ROUNDS WARMUP LOGS   prints the results as JSON on stdout
"""
import os
import shutil
import subprocess
import time

from wayland_rounds import KEYPAD_SETTLE, TEXT, Case, bare_paste, main, missing, run_apart, take_turns, use_tests_desktops

SERVING_NAME = "org.glyphdeck.harfpad"  # the running keypad's name on the session bus
# harfpad's key 1, its window floated to the output's corner without a border: where the form
# puts the key (two columns of 50 x 40, the first at 0,0).
KEY_1 = (25, 20)


def available():
    """Why the sway cases cannot run here, or None."""
    for tool in ("sway", "swaymsg"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    return None


def measure(build, rounds, warmup, logs):
    """{case key: Case} with samples in milliseconds: a GTK 3 field's cases, then a Qt field's,
    each on a sway of its own (a second field would compile every keymap of the GTK cases)."""
    use_tests_desktops(build)
    cases = _measure_into("GTK", build, rounds, warmup, logs)
    # Qt pastes on wtype's Ctrl+V; the GTK 3 field never asks for the clipboard on it.
    cases += _measure_into("Qt", build, rounds, warmup, logs)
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
        placed = '[app_id="harfpad"] floating enable, border none, move position 0 0'
        wait_until(lambda: desk.swaymsg(placed, check=False).returncode == 0,
                   what="harfpad's window in its corner")
        bare = desk.spawn_lines("bare_paste_wayland",
                                [os.path.join(build, "bench", "bare_paste_wayland")], stdin=True)
        bare.wait_for_out("^ready$")
        wait_until(target.focused, what="the field to keep the focus")

        def press_binding():
            # Measured from the key leaving the bench's keyboard, as the X11 cases measure from
            # their driver's stamp: its answer, read after the text, gives that time.
            sent = keys.send("tap", "c")
            return lambda: keys.answered(sent)

        def click_key():
            sent = keys.send("click", f"{KEY_1[0]} {KEY_1[1]}")
            return lambda: keys.answered(sent)

        def focus_back():
            wait_until(target.focused, what="the field to have the focus back")
            time.sleep(KEYPAD_SETTLE)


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
                 "harfpad binding (super+c), heard on sway's IPC" + suffix, press_binding,
                 held="Super_L", settled=lambda: time.sleep(KEYPAD_SETTLE)),
            Case(prefix + "bare-paste",
                 "bare paste (data-control + virtual keyboard, in process)" + suffix, bare_paste(bare)),
            Case(prefix + "wtype", "wtype ç (one-shot)" + suffix, one_shot_wtype,
                 missing("wtype")),
            Case(prefix + "wl-copy-wtype", "wl-copy ç, then wtype ctrl+v" + suffix,
                 copy_and_paste, missing("wl-copy", "wtype")),
            # Last: the binding's paste is the keypad's previous one, long enough before.
            Case(prefix + "harfpad-click",
                 "harfpad key clicked, the focus given back through sway's IPC" + suffix,
                 click_key, settled=focus_back),
        ]
        take_turns(cases, keys, target, rounds, warmup)
        with open(os.path.join(logs, f"sway-harfpad-{field}.log"), "w") as f:
            f.write("\n".join(keypad.lines()))
        return cases


def run(build, rounds, warmup, logs):
    """The sway cases from a process of their own: {"skipped": why} or {"latency": [...]}."""
    why = available()
    if why:
        return {"skipped": why}
    return run_apart(__file__, "sway", build, rounds, warmup, logs)


if __name__ == "__main__":
    main(measure)

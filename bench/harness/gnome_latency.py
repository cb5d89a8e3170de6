"""Key → text on GNOME (headless mutter with XWayland, run as an unprivileged user), into a native
Wayland GTK 3 text field and a native Qt one: `harfpad --press 1` started as a process, and a
click on harfpad's key 1 with the pointer of a remote desktop session (the keypad on XWayland
never takes the focus, so the paste goes at once); beside them the one-shot tool that puts the
same ç there (bench/tools/remote_desktop_paste.py once: mutter types only the keysyms of its
layout, and no tool Debian ships types into a Wayland window on mutter, so a session of its own,
its clipboard and Ctrl+V), and the floor of a paste (the same, its session kept). Cases take
turns round by round; the first rounds are warm-up.

Runs in a process of its own (wayland_rounds.py):
    gnome_latency.py BUILD ROUNDS WARMUP LOGS   prints the results as JSON on stdout
"""
import os
import re
import subprocess
import time

import machine

from wayland_rounds import (KEYPAD_SETTLE, REPO, TEXT, Case, bare_paste, main, missing, run_apart,
                            take_turns, use_tests_desktops)

SERVING_NAME = "org.glyphdeck.harfpad"  # the running keypad's name on the session bus
PASTE_TOOL = os.path.join(REPO, "bench", "tools", "remote_desktop_paste.py")
PYTHON = "/usr/bin/python3"  # Debian's, with dbus and GObject


def measure(build, rounds, warmup, logs):
    use_tests_desktops(build)
    cases = _measure_into("GTK", build, rounds, warmup, logs)
    return cases + _measure_into("Qt", build, rounds, warmup, logs)


def _key_1(desk, keypad):
    """Where key 1 of harfpad's own window is on the screen, as XWayland tells its geometry."""
    from test_gnome_clicks import harfpad_key  # noqa: E402
    from wayland_desktop import wait_until  # noqa: E402

    window = wait_until(lambda: desk.x11("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                         str(keypad.pid), "--name", "^TR$", check=False).split(),
                        what="harfpad's window")[0]
    info = desk.x11("xwininfo", "-id", window)
    x, y = (int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
            for name in ("Absolute upper-left X", "Absolute upper-left Y"))
    kx, ky = harfpad_key(1)
    return x + kx, y + ky


def _measure_into(field, build, rounds, warmup, logs):
    from mutter_desktop import MutterDesktop  # noqa: E402
    from wayland_desktop import DesktopError, QtTarget, wait_until  # noqa: E402

    harfpad = os.path.join(build, "bin", "harfpad")
    with MutterDesktop() as desk:
        keys = desk.start_user_keyboard()
        env = {"HOME": desk.tmp, "XDG_CONFIG_HOME": desk.tmp, "GSETTINGS_BACKEND": "keyfile"}
        # Started as a user starts it, untraced; GNOME's shortcuts offered once before.
        os.makedirs(os.path.join(desk.tmp, "harfpad"), exist_ok=True)
        open(os.path.join(desk.tmp, "harfpad", "gnome-shortcuts-offered"), "w").close()
        keypad = desk.spawn_lines("harfpad", [harfpad], extra_env=env)
        wait_until(lambda: desk.bus_has(SERVING_NAME), what="harfpad to serve")
        if field == "GTK":
            target = desk.start_target(title="Bench field", focused=False)
        else:
            target = QtTarget(desk, "Bench field", focused=False)
        for _ in range(3):
            try:
                wait_until(target.focused, timeout=2, what="the field to take the focus")
                break
            except DesktopError:
                keys.combination("Alt_L", "Tab")
        wait_until(target.focused, what="the field to take the focus")
        press_argv = [harfpad, "--press", "1"]
        press_env = dict(desk.env, **env)
        # Typing starts once the keypad's remote desktop session runs: pressed until it types.
        wait_until(lambda: subprocess.run(press_argv, env=press_env, timeout=10).returncode == 0
                   and target.wait_text(TEXT, timeout=1) == TEXT, what="harfpad to type")
        keys.combination("Control_L", "a")
        keys.tap("BackSpace")
        wait_until(lambda: target.text() == "", what="the field to be emptied")
        bare = desk.spawn_lines("remote_desktop_paste", [PYTHON, PASTE_TOOL, "serve"], stdin=True)
        bare.wait_for_out("^ready$")
        key_1 = _key_1(desk, keypad)
        keys.move(*key_1)

        def started(argv, extra_env=None):
            def fire():
                # Timed from just before the process starts, as a one-shot tool is.
                process = subprocess.Popen(argv, env=dict(desk.env, **(extra_env or {})),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return lambda: process.wait(timeout=10) and None

            return fire

        def click():
            sent = keys.send("click", f"{key_1[0]} {key_1[1]}")
            return lambda: keys.answered(sent)

        def settle():
            time.sleep(KEYPAD_SETTLE)

        prefix, suffix = ("gnome-", "") if field == "GTK" else ("gnome-qt-", ", Qt field")
        cases = [
            Case(prefix + "harfpad-press", "harfpad --press 1 (a process started)" + suffix,
                 started(press_argv, env), settled=settle),
            Case(prefix + "harfpad-click",
                 "harfpad key clicked (remote desktop pointer), the field keeps the focus" +
                 suffix, click, settled=settle),
            Case(prefix + "oneshot-paste",
                 "remote_desktop_paste.py once (a process: session, clipboard, Ctrl+V)" + suffix,
                 started([PYTHON, PASTE_TOOL, "once", TEXT.encode().hex()])),
            Case(prefix + "bare-paste",
                 "bare paste (remote desktop session kept, its clipboard + Ctrl+V)" + suffix,
                 bare_paste(bare)),
        ]
        take_turns(cases, keys, target, rounds, warmup)
        with open(os.path.join(logs, f"gnome-harfpad-{field}.log"), "w") as f:
            f.write("\n".join(keypad.lines()))
        return cases


def run(build, rounds, warmup, logs):
    """The GNOME cases from a process of their own: {"skipped": why} or {"latency": [...]}."""
    why = missing("mutter", "Xwayland")
    if why:
        return {"skipped": why}
    done = run_apart(__file__, "gnome", build, rounds, warmup, logs)
    if not done["skipped"]:
        done["version"] = machine.package_version("mutter").split(":")[-1]  # without the epoch
    return done


if __name__ == "__main__":
    main(measure)

"""Key → text on labwc (headless, run as an unprivileged user; Debian 13 has it, Debian 12 not),
into a native GTK 3 text field: a click on harfpad's key with the user's (virtual) pointer, after
which the keypad gives the focus back through wlroots' foreign-toplevel list and pastes; harfpad's
keybind from --print-bindings labwc, for which labwc starts `harfpad --press 1` (labwc has no
IPC to tell a running program of it); and the floor of a paste (bench/tools/bare_paste_wayland).
Cases take turns round by round; the first rounds are warm-up.

Runs in a process of its own (wayland_rounds.py):
    labwc_latency.py BUILD ROUNDS WARMUP LOGS   prints the results as JSON on stdout
"""
import os
import subprocess
import time

from wayland_rounds import KEYPAD_SETTLE, TEXT, Case, bare_paste, main, missing, run_apart, take_turns, use_tests_desktops

SERVING_NAME = "org.glyphdeck.harfpad"  # the running keypad's name on the session bus
# harfpad's key 1, its window at the output's corner without a title bar (labwc_desktop.py's
# window rule): where the form puts the key (two columns of 50 x 40, the first at 0,0).
KEY_1 = (25, 20)


def measure(build, rounds, warmup, logs):
    use_tests_desktops(build)
    from labwc_desktop import LabwcDesktop  # noqa: E402
    from wayland_desktop import wait_until  # noqa: E402

    harfpad = os.path.join(build, "bin", "harfpad")
    printed = subprocess.run([harfpad, "--print-bindings", "labwc"], capture_output=True,
                             check=True, timeout=30).stdout.decode()
    keybinds = "".join(line for line in printed.splitlines()
                       if line.lstrip().startswith("<keybind "))
    with LabwcDesktop(keyboard=keybinds) as desk:
        keys = desk.start_user_keyboard()
        target = desk.start_target(title="Bench field")
        # Started as a user starts it; labwc gives its window the focus when it appears.
        keypad = desk.spawn_lines("harfpad", [harfpad],
                                  extra_env={"QT_QPA_PLATFORM": "wayland",
                                             "QT_WAYLAND_DISABLE_WINDOWDECORATION": "1",
                                             "HOME": desk.tmp, "XDG_CONFIG_HOME": desk.tmp})
        wait_until(lambda: desk.bus_has(SERVING_NAME), what="harfpad to serve")
        wait_until(lambda: not target.focused(), what="harfpad to take the focus")
        bare = desk.spawn_lines("bare_paste_wayland",
                                [os.path.join(build, "bench", "bare_paste_wayland")], stdin=True)
        bare.wait_for_out("^ready$")

        def sent_by_keys(verb, what):
            def fire():
                # Measured from the input leaving the bench's hands: their answer, read after
                # the text, gives that time.
                sent = keys.send(verb, what)
                return lambda: keys.answered(sent)

            return fire

        def focus_back():
            wait_until(target.focused, what="the field to have the focus back")
            time.sleep(KEYPAD_SETTLE)


        cases = [
            Case("labwc-harfpad-click",
                 "harfpad key clicked, the focus given back through the toplevel list",
                 sent_by_keys("click", f"{KEY_1[0]} {KEY_1[1]}"), settled=focus_back),
            Case("labwc-harfpad-keybind",
                 "harfpad keybind (super+c), labwc runs harfpad --press 1",
                 sent_by_keys("tap", "c"), held="Super_L", settled=focus_back),
            Case("labwc-bare-paste", "bare paste (data-control + virtual keyboard, in process)",
                 bare_paste(bare)),
        ]
        # The first click gives the field its focus back, from the keypad that took it.
        take_turns(cases, keys, target, rounds, warmup)
        with open(os.path.join(logs, "labwc-harfpad.log"), "w") as f:
            f.write("\n".join(keypad.lines()))
        return cases


def run(build, rounds, warmup, logs):
    """The labwc cases from a process of their own: {"skipped": why} or {"latency": [...]}."""
    why = missing("labwc")
    if why:
        return {"skipped": why}
    return run_apart(__file__, "labwc", build, rounds, warmup, logs)


if __name__ == "__main__":
    main(measure)

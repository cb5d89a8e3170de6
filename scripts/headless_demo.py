#!/usr/bin/env python3
"""Shows a keypad at work on a machine without a display: starts a desktop under Xvfb (openbox,
a tray host), the keypad and a zenity text field, types a few words with the keypad's hotkeys
and prints what arrived in the field. Everything it started is stopped again.

    scripts/headless_demo.py build/bin/harfpad
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop, DesktopError  # noqa: E402

# Per program: its window's name, how many hotkeys it registers, and the demo's steps:
# ("type", text) types plain keys, ("hotkey", combination) presses the keypad's hotkey.
DEMOS = {
    "harfpad": {
        "window": "^TR$",
        "hotkeys": 12,
        "steps": [
            ("type", "A"), ("hotkey", "super+g"), ("type", "a"), ("hotkey", "super+c"),
            ("type", " "),
            ("hotkey", "super+shift+i"), ("type", "yi g"), ("hotkey", "super+u"),
            ("type", "nler, "),
            ("type", "I"), ("hotkey", "super+s"), ("hotkey", "super+i"), ("type", "k "),
            ("hotkey", "super+shift+o"), ("type", "zg"), ("hotkey", "super+u"), ("type", "r"),
        ],
        "expected": "Ağaç İyi günler, Işık Özgür",
    },
}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = sys.argv[1]
    demo = DEMOS.get(os.path.basename(program))
    if demo is None:
        print(f"headless_demo: no demo for {program}", file=sys.stderr)
        return 2

    print(f"Starting {program} on a virtual desktop (Xvfb, openbox, trayer) ...")
    with Desktop() as desk:
        keypad = desk.start_keypad(program, demo["hotkeys"], demo["window"])
        target = desk.start_target("Type here")
        print(f"{os.path.basename(program)} holds its {demo['hotkeys']} hotkeys; "
              "typing into a zenity text field:")
        for kind, what in demo["steps"]:
            if kind == "type":
                desk.xdotool("type", "--delay", "20", what)
                print(f"  typed   {what!r}")
            else:
                since = keypad.mark()
                desk.hold_keys(what, 0.15)
                keypad.wait_delivered(since)
                print(f"  pressed {what}")
        arrived = target.finish().decode("utf-8", "replace")

    print(f"The text field received: {arrived}")
    if arrived != demo["expected"]:
        print(f"Expected:                {demo['expected']}", file=sys.stderr)
        return 1
    print("Every character arrived as typed.")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except DesktopError as error:
        print(f"headless_demo: {error}", file=sys.stderr)
        sys.exit(1)

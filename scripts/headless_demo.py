#!/usr/bin/env python3
"""Shows a keypad at work on a machine without a display: starts a desktop under Xvfb (openbox,
a tray host), the keypad and a zenity text field, types a few words with the keypad's hotkeys
and prints what arrived in the field. Everything it started is stopped again.

    scripts/headless_demo.py build/bin/harfpad
"""

import os
import sys
import time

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
    # glyphdeck with the Turkish set it finds beside itself; it shows the file's content first.
    "glyphdeck": {
        "window": "^GDC$",
        "content_box": r"default\.txt$",
        "hotkeys": 16,
        "steps": [
            ("type", "G"), ("hotkey", "ctrl+6"), ("type", "nayd"), ("hotkey", "ctrl+3"),
            ("type", "n, "),
            ("hotkey", "ctrl+1"), ("type", "i"), ("hotkey", "ctrl+1"), ("type", "ek"),
            ("hotkey", "ctrl+1"), ("type", "i "),
            ("hotkey", "ctrl+shift+5"), ("hotkey", "ctrl+6"), ("type", "kr"),
            ("hotkey", "ctrl+6"), ("type", "!"),
        ],
        "expected": "Günaydın, çiçekçi Şükrü!",
    },
}


def start_keypad(desk, program, demo):
    """Starts the keypad; a content box that comes before its window is read and closed."""
    box = demo.get("content_box")
    keypad = desk.start_keypad(program, demo["hotkeys"], box or demo["window"])
    if box:
        desk.press_until_closed(keypad.window, "Return")
        keypad.window = desk.find_window(pid=keypad.process.pid, name=demo["window"])
    return keypad


def press(desk, combination, seconds=0.15):
    """Holds the combination, then lets go of its key and Ctrl before the other modifiers.
    xdotool's key-ups come from the same XTest device as the keypad's Ctrl+V, so a Ctrl let go
    in the middle of the paste would take the paste's Ctrl away; a person's keyboard would not."""
    keys = combination.split("+")
    desk.xdotool("keydown", *keys)
    time.sleep(seconds)
    first = [keys[-1]] + [k for k in keys[:-1] if k == "ctrl"]
    desk.xdotool("keyup", *first)
    rest = [k for k in reversed(keys) if k not in first]
    if rest:
        desk.xdotool("keyup", *rest)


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
        keypad = start_keypad(desk, program, demo)
        target = desk.start_target("Type here")
        print(f"{os.path.basename(program)} holds its {demo['hotkeys']} hotkeys; "
              "typing into a zenity text field:")
        for kind, what in demo["steps"]:
            if kind == "type":
                desk.xdotool("type", "--delay", "20", what)
                print(f"  typed   {what!r}")
            else:
                since = keypad.mark()
                press(desk, what)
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

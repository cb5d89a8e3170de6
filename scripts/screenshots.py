#!/usr/bin/env python3
"""Takes the README's screenshots of both keypads on a virtual desktop (Xvfb, openbox) and
writes them to docs/screenshots/. Run after building; needs ImageMagick's import.

    scripts/screenshots.py [build/bin]
"""

import os
import sys
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from desktop import Desktop, DesktopError, wait_until  # noqa: E402

OUT = os.path.join(ROOT, "docs", "screenshots")


def capture(desk, window, path, frame=True):
    """Captures the window with its frame once two captures in a row agree (it has painted)."""
    previous = [None]

    def settled():
        desk.run(["import", *(["-frame"] if frame else []), "-window", str(window), path])
        with open(path, "rb") as f:
            image = f.read()
        same = image == previous[0]
        previous[0] = image
        return same

    wait_until(settled, what=f"window {window} to settle", interval=0.2)
    print(f"wrote {os.path.relpath(path, ROOT)}")


def focus(desk, window):
    """Activates the window and gives Qt the moment it takes to route keys to it."""
    desk.activate(window)
    time.sleep(0.2)


def glyphdeck(desk, bin_dir, language, name):
    """glyphdeck started in the languages folder with the given set as its default.txt."""
    program = os.path.abspath(os.path.join(bin_dir, "glyphdeck"))
    languages = os.path.join(ROOT, "data", "languages")
    keypad = desk.start_keypad(program, 16, r"default\.txt$")
    desk.press_until_closed(keypad.window, "Return")
    window = desk.find_window(pid=keypad.process.pid, name="^GDC$")
    if language != "turkish":
        focus(desk, window)
        desk.xdotool("key", "ctrl+o")
        dialog = desk.find_window(pid=keypad.process.pid, name="^Open$")
        focus(desk, dialog)
        desk.xdotool("type", "--delay", "5", os.path.join(languages, f"{language}.txt"))
        desk.xdotool("key", "Return")
        wait_until(lambda: not desk.is_visible(dialog), what="the open dialog to close")
    desk.activate(window)
    capture(desk, window, os.path.join(OUT, name))
    keypad.process.stop()


def harfpad(desk, bin_dir):
    keypad = desk.start_keypad(os.path.join(bin_dir, "harfpad"), 12, "^TR$")
    desk.activate(keypad.window)
    capture(desk, keypad.window, os.path.join(OUT, "harfpad.png"))
    keypad.process.stop()


def in_use(desk, bin_dir):
    """glyphdeck at twice the size beside a real text field it has typed into, its tray icon in
    the panel and a key's tooltip: the desktop as a person sees it."""
    program = os.path.abspath(os.path.join(bin_dir, "glyphdeck"))
    target = desk.start_target("Notes")
    desk.xdotool("windowmove", str(target.window), "480", "200")
    keypad = desk.start_keypad(program, 16, r"default\.txt$", {"QT_SCALE_FACTOR": "2"})
    desk.press_until_closed(keypad.window, "Return")
    window = desk.find_window(pid=keypad.process.pid, name="^GDC$")
    desk.xdotool("windowmove", str(window), "120", "120")
    for combination in ("ctrl+shift+3", "ctrl+5", "ctrl+3", "ctrl+1", "ctrl+3"):  # İşıçı
        target.activate()
        since = keypad.mark()
        desk.hold_keys(combination, 0.3)
        keypad.wait_delivered(since)
    # Qt shows tooltips in the active window only.
    focus(desk, window)
    shown = set(desk.visible_windows(pid=keypad.process.pid))
    # Key 10 (Ş): second column, third row, at twice the designed size.
    left, top, width, height = desk.geometry(window)
    desk.xdotool("mousemove", str(left + 2 * (32 + 15)), str(top + height - 2 * (129 - 64 - 15)))
    wait_until(lambda: set(desk.visible_windows(pid=keypad.process.pid)) - shown,
               what="the key's tooltip")
    capture(desk, "root", os.path.join(OUT, "glyphdeck-in-use.png"), frame=False)
    keypad.process.stop()


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin")
    os.makedirs(OUT, exist_ok=True)
    with Desktop(tray=False) as desk:
        glyphdeck(desk, bin_dir, "turkish", "glyphdeck-turkish.png")
        glyphdeck(desk, bin_dir, "german", "glyphdeck-german.png")
        harfpad(desk, bin_dir)
    with Desktop(tray=True, size="900x560x24") as desk:
        in_use(desk, bin_dir)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except DesktopError as error:
        print(f"screenshots: {error}", file=sys.stderr)
        sys.exit(1)

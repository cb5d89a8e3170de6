#!/usr/bin/env python3
"""End-to-end tests of the Windows programs under Wine, in the session of wine_session.sh.

A small Win32 target window of our own (target.cpp) writes what its edit control holds to a file
after every change; the keypads' hotkeys are pressed and their keys and tray icon clicked with
xdotool, as a user would, and the exact UTF-8 bytes that arrived are compared. Where the tests
need to know where something is on the screen, the probe program (probe.cpp) asks from inside
Wine.

    wine_e2e.py RUN_DIR BIN_DIR CASE
"""
import os
import shlex
import subprocess
import sys
import time
from pathlib import Path

TARGET_TITLE = "Glyphdeck test target"
TIMEOUT = 30  # seconds for anything that should happen at once (Wine can be slow to start)
# A program's start under Wine, which beside a full machine's other tests has taken over 30 s.
START_TIMEOUT = 90

# Win+letter and Win+Shift+letter of harfpad, Ctrl(+Shift)+digit of glyphdeck.
MOD_WIN, MOD_SHIFT = 0x8, 0x4


class Failure(Exception):
    pass


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class Session:
    def __init__(self, run_dir, bin_dir, case):
        self.bin_dir = Path(bin_dir)
        self.work = Path(run_dir) / "cases" / case
        self.work.mkdir(parents=True, exist_ok=True)
        for old in self.work.iterdir():
            if old.is_file():
                old.unlink()
        self.env = dict(os.environ)
        for line in (Path(run_dir) / "env.sh").read_text().splitlines():
            if line.startswith("export "):
                name, _, value = line[len("export "):].partition("=")
                self.env[name] = shlex.split(value)[0] if value else ""
        self.wine = self.env["GD_WINE"]
        self.started = []
        self.output = self.work / "received.txt"

    # --- programs -------------------------------------------------------------------------------
    def exe(self, name):
        path = self.bin_dir / f"{name}.exe"
        kind = subprocess.run(["file", "-b", str(path)], capture_output=True, text=True).stdout
        if "PE32+" not in kind or "x86-64" not in kind:
            raise Failure(f"{path} is not an x86_64 Windows program: {kind.strip()}")
        return str(path)

    def start(self, name, *args, log=None, cwd=None):
        log_file = open(self.work / (log or f"{name}.log"), "wb")
        process = subprocess.Popen([self.wine, self.exe(name), *args], env=self.env,
                                   stdout=log_file, stderr=subprocess.STDOUT,
                                   cwd=cwd or self.work)
        self.started.append(process)
        return process

    def probe(self, *args):
        result = subprocess.run([self.wine, self.exe("wine_probe"), *map(str, args)], env=self.env,
                                capture_output=True, timeout=60)
        return result.returncode, result.stdout.decode("utf-8", "replace").strip()

    def stop_all(self):
        for process in self.started:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=TIMEOUT)

    # --- the desktop ----------------------------------------------------------------------------
    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                                text=True, timeout=TIMEOUT)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout.strip()

    def wait_until(self, condition, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}\n{self.describe()}")

    def describe(self):
        _, windows = self.probe("list")
        shown = [line for line in windows.splitlines() if " shown " in line]
        _, front = self.probe("foreground")
        return "windows:\n  " + "\n  ".join(shown) + f"\nforeground: {front}"

    def visible(self, title):
        return self.probe("visible", title)[0] == 0

    def window_of(self, title):
        self.wait_until(lambda: self.visible(title), f'the window "{title}"')
        return self.probe("visible", title)[1]

    def centre(self, title, button=None):
        code, where = self.probe("centre", title, *([button] if button else []))
        if code != 0:
            raise Failure(f'no "{button or title}" on the screen\n{self.describe()}')
        return where.split()

    def click(self, title, button=None, mouse_button=1):
        x, y = self.centre(title, button)
        self.xdotool("mousemove", x, y, "click", mouse_button)

    def client_point(self, title, x, y):
        code, where = self.probe("client-point", title, x, y)
        if code != 0:
            raise Failure(f'no window "{title}"\n{self.describe()}')
        return where.split()

    def foreground(self):
        return self.probe("foreground")[1]

    def press(self, keys):
        self.xdotool("key", "--delay", 30, keys)

    # --- the target -----------------------------------------------------------------------------
    def start_target(self):
        self.start("wine_target", windows_path(self.output))
        self.wait_until(self.output.exists, "the target's first write")
        self.window_of(TARGET_TITLE)

    def focus_target(self):
        # Without a window manager a click is what brings a Wine window to the front. A window
        # that was just given the front (after a message box closed) may take it back once.
        for attempt in range(3):
            self.click(TARGET_TITLE)
            try:
                self.wait_until(lambda: self.foreground() == TARGET_TITLE, "the target in front",
                                timeout=5 if attempt < 2 else TIMEOUT)
                return
            except Failure:
                if attempt == 2:
                    raise

    def received(self):
        return self.output.read_bytes() if self.output.exists() else b""

    def expect_received(self, text, timeout=TIMEOUT):
        expected = text.encode("utf-8")
        try:
            self.wait_until(lambda: self.received() == expected, f"the target to hold {text!r}",
                            timeout)
        except Failure as failure:
            raise Failure(f"{failure}\nreceived: {self.received()!r}") from None

    def check_hotkeys(self, name):
        """The program's --check-hotkeys, its output redirected to a file: exit code, lines."""
        output = self.work / f"{name}-check.txt"
        with open(output, "wb") as out:
            code = subprocess.run([self.wine, self.exe(name), "--check-hotkeys"], env=self.env,
                                  stdout=out, stderr=subprocess.DEVNULL, cwd=self.work,
                                  timeout=60).returncode
        return code, output.read_bytes().decode("utf-8").splitlines()

    def tooltip(self, title, key):
        code, text = self.probe("tooltip", title, key)
        if code != 0:
            raise Failure(f'no tooltip for the key "{key}" of "{title}"\n{self.describe()}')
        return text

    def trace(self, log):
        return (self.work / log).read_bytes().decode("utf-8", "replace")

    def wait_for_trace(self, log, line, timeout=TIMEOUT):
        self.wait_until(lambda: line in self.trace(log), f'"{line}" in {log}', timeout)

    def wait_until_ready(self, log):
        self.wait_for_trace(log, "ready", START_TIMEOUT)

    def close(self, title, process):
        self.probe("close", self.window_of(title))
        process.wait(timeout=TIMEOUT)

    # --- the notification area ------------------------------------------------------------------
    def tray(self):
        """Wine's own notification area, moved where no keypad covers it."""
        self.wait_until(lambda: self.xdotool_search("Wine System Tray"), "Wine's tray window")
        window = self.xdotool_search("Wine System Tray")[0]
        self.xdotool("windowmove", window, 1000, 700)
        self.wait_until(lambda: "1000,700" in self.xdotool("getwindowgeometry", window),
                        "the tray window in its corner")
        return window

    def xdotool_search(self, name):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                env=self.env, capture_output=True, text=True, timeout=TIMEOUT)
        return result.stdout.split()

    def click_tray_icon(self, window, mouse_button):
        height = int(self.xdotool("getwindowgeometry", window).split("Geometry: ")[1]
                     .split("x")[1])
        self.xdotool("mousemove", "--window", window, height // 2, height // 2, "click",
                     mouse_button)


# --- the cases ----------------------------------------------------------------------------------
def start_harfpad(s, log="harfpad.log"):
    process = s.start("harfpad", "--verbose", log=log)
    s.wait_until_ready(log)
    s.window_of("TR")
    return process


TRANSIENT_MARKS = ["ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory",
                   "CanUploadToCloudClipboard", "Clipboard Viewer Ignore"]


def harfpad_hotkeys(s):
    """Win+C types ç and Win+Shift+I the dotted capital İ into the application in front; the
    clipboard keeps the last one, marked transient."""
    s.start_target()
    start_harfpad(s)
    s.focus_target()
    s.press("super+c")
    s.expect_received("ç")
    s.press("super+shift+i")
    s.expect_received("çİ")
    if "alt+tab" in s.trace("harfpad.log"):
        raise Failure("a hotkey pressed in another application switched windows")

    # The clipboard still holds the text, marked as nothing to keep in history or monitors.
    if s.probe("clipboard-text") != (0, "İ"):
        raise Failure(f"the clipboard holds {s.probe('clipboard-text')}")
    formats = s.probe("clipboard-formats")[1].splitlines()
    for mark in TRANSIENT_MARKS:
        if mark not in formats:
            raise Failure(f"no {mark} among the clipboard's formats {formats}")


def harfpad_negative_control(s):
    """Without harfpad the same presses must not produce the letters: the harness sees failure."""
    s.start_target()
    s.focus_target()
    s.press("super+c")
    try:
        s.expect_received("ç", timeout=3)
    except Failure:
        return
    raise Failure("ç arrived with no keypad running: the check cannot tell success from failure")


def harfpad_click_returns(s):
    """A click on a key brings back the window the user was typing in and pastes there."""
    start_harfpad(s)  # before the target: the window to return to is learnt from the click
    s.start_target()
    s.focus_target()
    s.click("TR", "ö")
    s.expect_received("ö")
    s.wait_until(lambda: s.foreground() == TARGET_TITLE, "the target back in front")
    s.click("TR", "Ş")
    s.expect_received("öŞ")


def harfpad_tray(s):
    """Right click on the tray icon hides the keypad, hotkeys still type, left click shows it."""
    s.start_target()
    start_harfpad(s)
    tray = s.tray()
    s.click_tray_icon(tray, 3)
    s.wait_until(lambda: not s.visible("TR"), "the keypad hidden")
    s.focus_target()
    s.press("super+u")
    s.expect_received("ü")
    s.click_tray_icon(tray, 1)
    s.wait_until(lambda: s.visible("TR"), "the keypad shown again")
    s.wait_until(lambda: s.foreground() == "TR", "the keypad in front")
    s.click_tray_icon(tray, 1)  # shown already: stays
    s.wait_until(lambda: s.visible("TR"), "the keypad still shown")


HARFPAD_CLASS = "GlyphdeckHarfpad"
GLYPHDECK_CLASS = "GlyphdeckKeypad"


def launch_again(s, name, log, *args):
    """Starts the program once more, as a user would from a shortcut, and waits for it to end:
    its exit status."""
    process = s.start(name, "--verbose", *args, log=log)
    try:
        return process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise Failure(f"the second launch of {name} did not end\n{s.describe()}\n"
                      + s.trace(log)) from None


def expect_one_keypad_in_front(s, window_class, title):
    """Exactly one keypad window of the class, shown, not minimised, in front."""
    def state():
        return s.probe("windows-of-class", window_class)[1].splitlines()
    try:
        s.wait_until(lambda: state() == ["shown foreground"] and s.foreground() == title,
                     f"one {title} keypad shown and in front")
    except Failure as failure:
        raise Failure(f"{failure}\n{window_class} windows: {state()}") from None


def expect_shown_by_second_launch(s, name, window_class, title, log):
    code = launch_again(s, name, log)
    if code != 0 or "ready" in s.trace(log):
        raise Failure(f"the second launch of {name} exited {code}:\n" + s.trace(log))
    expect_one_keypad_in_front(s, window_class, title)


def harfpad_second_instance(s):
    """A second launch shows the running keypad and exits 0: in front, restored from the tray or
    from its minimised state, still the only one, and it keeps typing. A window of another
    program that has taken the keypad's class name does not count as the running keypad."""
    s.start_target()
    first = start_harfpad(s, "first.log")
    s.focus_target()
    expect_shown_by_second_launch(s, "harfpad", HARFPAD_CLASS, "TR", "second.log")
    if "asked to show by a second launch" not in s.trace("first.log"):
        raise Failure("the first keypad was not asked to show itself\n" + s.trace("first.log"))
    s.focus_target()
    s.press("super+c")
    s.expect_received("ç")
    time.sleep(0.5)  # a second delivery would come within this
    s.expect_received("ç")

    # Hidden from the tray (as when the tray went away): the launch brings it back.
    tray = s.tray()
    s.click_tray_icon(tray, 3)
    s.wait_until(lambda: s.probe("windows-of-class", HARFPAD_CLASS)[1] == "hidden",
                 "the keypad hidden")
    s.focus_target()
    expect_shown_by_second_launch(s, "harfpad", HARFPAD_CLASS, "TR", "third.log")

    # Minimised: restored.
    s.probe("minimise", "TR")
    s.wait_until(lambda: "minimised" in s.probe("windows-of-class", HARFPAD_CLASS)[1],
                 "the keypad minimised")
    expect_shown_by_second_launch(s, "harfpad", HARFPAD_CLASS, "TR", "fourth.log")
    s.focus_target()
    s.press("super+g")
    s.expect_received("çğ")

    # Ending the first releases every combination.
    s.close("TR", first)
    for mods, key in ((MOD_WIN, 0x43), (MOD_WIN | MOD_SHIFT, 0x53)):
        if s.probe("hotkey-free", hex(mods), hex(key))[0] != 0:
            raise Failure(f"combination {mods:#x}+{key:#x} still held after harfpad ended")

    # Another program's window with the keypad's class name does not answer: the launch starts
    # a keypad of its own.
    s.start("wine_probe", "pose-as", HARFPAD_CLASS, "impostor", log="impostor.log")
    s.wait_for_trace("impostor.log", "posing")
    start_harfpad(s, "after-impostor.log")
    if "refused" in s.trace("after-impostor.log"):
        raise Failure("the keypad started beside the impostor was refused hotkeys")


def glyphdeck_second_instance(s):
    """glyphdeck's second launch, minimised first keypad: restored and in front, and the second
    launch reads no default.txt (it would show its box)."""
    (s.work / "default.txt").write_bytes("Greek\r\nα\r\nβ\r\n".encode("utf-8"))
    s.start("glyphdeck", "--verbose", log="first.log")
    s.window_of("default.txt")
    s.click("default.txt", "OK")
    s.wait_until_ready("first.log")
    s.window_of("GDC")
    s.probe("minimise", "GDC")
    s.wait_until(lambda: "minimised" in s.probe("windows-of-class", GLYPHDECK_CLASS)[1],
                 "the keypad minimised")
    expect_shown_by_second_launch(s, "glyphdeck", GLYPHDECK_CLASS, "GDC", "second.log")
    if s.visible("default.txt"):
        raise Failure("the second launch read default.txt")


def click_times(s, log):
    return [float(line.split()[0]) for line in s.trace(log).splitlines() if " click key " in line]


HELD_WIN_LETTERS = "c s g u o i".split()
HELD_WIN_TEXT = "çşğüöı"


def tap_with_win_held(s):
    """Win held while six letters are tapped: the deliveries queue up behind the held modifier
    and run back to back once it is let go."""
    s.xdotool("keydown", "super")
    s.xdotool("key", "--delay", 16, *HELD_WIN_LETTERS)
    s.xdotool("keyup", "super")


def harfpad_burst(s):
    """100 hotkey presses at about 20 a second over alternating keys, a quick run of letters with
    Win held, and a held key's auto-repeat: every character arrives, in order, one per WM_HOTKEY.
    Each delivery waits until the target has fetched the one before, so none overwrites
    another on the clipboard."""
    s.start_target()
    start_harfpad(s)
    s.focus_target()
    cycle = [("super+c", "ç"), ("super+s", "ş"), ("super+shift+c", "Ç"), ("super+shift+s", "Ş")]
    presses = [cycle[i % len(cycle)] for i in range(100)]
    # xdotool waits half the delay after each key event: 14 ms gives two- and three-key
    # combinations about 50 ms apart on average.
    s.xdotool("key", "--delay", 14, *(keys for keys, _ in presses))
    expected = "".join(text for _, text in presses)
    try:
        s.expect_received(expected, timeout=60)
    finally:
        arrived = s.received().decode("utf-8", "replace")
        clicks = click_times(s, "harfpad.log")
        rate = (len(clicks) - 1) / (clicks[-1] - clicks[0]) if len(clicks) > 1 else 0
        print(f"burst: {len(clicks)} hotkey messages at {rate:.1f}/s, delivered "
              f"{len(arrived)}/{len(expected)}, {'in order' if arrived == expected else 'WRONG'}")

    tap_with_win_held(s)
    expected += HELD_WIN_TEXT
    s.expect_received(expected)
    print(f"with Win held: {HELD_WIN_TEXT} in order")

    # Auto-repeat, let go within the wait for released modifiers: the system posts a WM_HOTKEY
    # per repeat, and each is one delivery once Win is up.
    s.xdotool("keydown", "super+g")
    time.sleep(0.9)
    s.xdotool("keyup", "g")  # first, or a last repeat would come without Win as a plain g
    s.xdotool("keyup", "super")
    log = "harfpad.log"
    s.wait_until(lambda: s.trace(log).count("pasted") == len(click_times(s, log)),
                 "every click pasted")
    repeats = s.trace(log).count("click key 3 ") - 1  # one ğ was among the letters tapped
    if repeats < 2:
        raise Failure(f"holding Win+G gave {repeats} hotkey messages: no auto-repeat to test")
    s.expect_received(expected + "ğ" * repeats)
    print(f"auto-repeat: {repeats} hotkey messages, {repeats} deliveries")


def harfpad_burst_negative_control(s):
    """With the wait for the target's fetch switched off, the letters tapped with Win held must
    come out wrong: each delivery replaces the clipboard before the previous paste has read it."""
    s.env["GLYPHDECK_CLIPBOARD_FETCH_TIMEOUT_MS"] = "0"
    s.start_target()
    start_harfpad(s)
    s.focus_target()
    tap_with_win_held(s)
    s.wait_until(lambda: s.trace("harfpad.log").count("pasted") == len(HELD_WIN_LETTERS),
                 "every click pasted")
    try:
        s.expect_received(HELD_WIN_TEXT, timeout=3)
    except Failure:
        print(f"without the wait: {s.received().decode('utf-8', 'replace')!r}")
        return
    raise Failure("every letter arrived without the wait: the test cannot see the fault")


USERS_CLIPBOARD = "kopyaladığım metin ✓ 𝄞"


def keep_users_clipboard(s):
    """Puts a copy of the user's on the clipboard: the change counter after it."""
    if s.probe("set-clipboard", USERS_CLIPBOARD)[0] != 0:
        raise Failure("could not set the clipboard")
    if s.probe("clipboard-text") != (0, USERS_CLIPBOARD):
        raise Failure(f"the clipboard holds {s.probe('clipboard-text')}")
    return s.probe("clipboard-sequence")[1]


def expect_users_clipboard(s, sequence, log):
    """The user's copy is still there, byte for byte, and the clipboard was never changed; the
    keypad copied nothing."""
    if s.probe("clipboard-text") != (0, USERS_CLIPBOARD):
        raise Failure(f"the clipboard holds {s.probe('clipboard-text')}, "
                      f"not {USERS_CLIPBOARD!r}")
    if s.probe("clipboard-sequence")[1] != sequence:
        raise Failure(f"the clipboard changed ({sequence} → {s.probe('clipboard-sequence')[1]})")
    if "copied" in s.trace(log) or "pasted" in s.trace(log):
        raise Failure("the keypad went through the clipboard\n" + s.trace(log))


def harfpad_type_directly(s):
    """--type-directly: hotkeys, a click on a key (back to the target) and letters tapped with
    Win held type exact text into the edit control; the user's clipboard stays as it was."""
    sequence = keep_users_clipboard(s)
    s.start_target()
    s.start("harfpad", "--verbose", "--type-directly", log="harfpad.log")
    s.wait_until_ready("harfpad.log")
    s.window_of("TR")
    s.focus_target()
    s.press("super+c")
    s.expect_received("ç")
    s.press("super+shift+s")
    s.expect_received("çŞ")
    s.click("TR", "ö")
    s.expect_received("çŞö")
    s.wait_until(lambda: s.foreground() == TARGET_TITLE, "the target back in front")
    tap_with_win_held(s)  # typed only once Win is up, in order
    s.expect_received("çŞö" + HELD_WIN_TEXT)
    expect_users_clipboard(s, sequence, "harfpad.log")
    if s.trace("harfpad.log").count("typed") != 3 + len(HELD_WIN_LETTERS):
        raise Failure("not every delivery was typed\n" + s.trace("harfpad.log"))


TYPED_KEYS = [("ctrl+1", "ç"), ("ctrl+shift+1", "Ş"), ("ctrl+2", "𝄞"), ("ctrl+shift+2", "çŞ𝄞")]


def glyphdeck_typing(s, typed):
    """glyphdeck with keys ç, Ş, 𝄞 (a surrogate pair) and çŞ𝄞: each hotkey's text, then a burst
    of 30 presses at about 20 a second, arrive exact and in order."""
    (s.work / "default.txt").write_bytes(
        "\r\n".join(["Typed", *(text for _, text in TYPED_KEYS)]).encode("utf-8"))
    sequence = keep_users_clipboard(s)
    s.start_target()
    s.start("glyphdeck", "--verbose", *(["--type-directly"] if typed else []),
            log="glyphdeck.log")
    s.window_of("default.txt")
    s.click("default.txt", "OK")
    s.wait_until_ready("glyphdeck.log")
    s.focus_target()
    expected = ""
    for keys, text in TYPED_KEYS:
        s.press(keys)
        expected += text
        s.expect_received(expected)
    return sequence, expected


def glyphdeck_type_directly(s):
    """--type-directly in glyphdeck: exact text, bursts in order, the clipboard untouched."""
    sequence, expected = glyphdeck_typing(s, typed=True)
    presses = [TYPED_KEYS[i % len(TYPED_KEYS)] for i in range(30)]
    s.xdotool("key", "--delay", 14, *(keys for keys, _ in presses))
    expected += "".join(text for _, text in presses)
    try:
        s.expect_received(expected, timeout=60)
    finally:
        arrived = s.received().decode("utf-8", "replace")
        print(f"burst of {len(presses)}: {'in order' if arrived == expected else 'WRONG'}, "
              f"{s.trace('glyphdeck.log').count('typed')} typed")
    expect_users_clipboard(s, sequence, "glyphdeck.log")


def glyphdeck_type_directly_negative_control(s):
    """The same keys pasted (no --type-directly): the text arrives, and the clipboard checks see
    the user's copy replaced."""
    sequence, _ = glyphdeck_typing(s, typed=False)
    try:
        expect_users_clipboard(s, sequence, "glyphdeck.log")
    except Failure as failure:
        print(f"pasted: {str(failure).splitlines()[0]}")
        return
    raise Failure("the clipboard checks did not see the paste's copy")


def expected_tip(s, log, combination, characters):
    """A key's tooltip: its combination, then each character with its code point, and its name
    where the system has ICU (Wine has none: code points alone)."""
    names = "character names from the system's ICU" in s.trace(log)
    lines = [f"{c}  U+{ord(c):04X}" + (f" {name}" if names else "") for c, name in characters]
    return "\r\n".join([combination, *lines])


def harfpad_check_hotkeys(s):
    """--check-hotkeys shows no window and tells each combination: a second instance gets none
    and says why (exit 1), alone it gets all (exit 0). The keys' tooltips spell out what they
    type."""
    first = start_harfpad(s)
    code, lines = s.check_hotkeys("harfpad")
    if code != 1 or lines != [f"{label}: taken by another program"
                              for label in HARFPAD_COMBINATIONS]:
        raise Failure(f"beside a first instance --check-hotkeys gave {code}: {lines}")

    tip = s.tooltip("TR", "ş")
    want = expected_tip(s, "harfpad.log", "Win + S", [("ş", "LATIN SMALL LETTER S WITH CEDILLA")])
    if tip != want:
        raise Failure(f"the tooltip of ş reads {tip!r}, not {want!r}")

    s.close("TR", first)
    code, lines = s.check_hotkeys("harfpad")
    if code != 0 or lines != [f"{label}: ok" for label in HARFPAD_COMBINATIONS]:
        raise Failure(f"alone --check-hotkeys gave {code}: {lines}")
    print("--check-hotkeys: exit 1 with 12 reasons beside a first instance, exit 0 alone")


HARFPAD_COMBINATIONS = [f"Win + {shift}{letter}" for letter in "CGIOUS"
                        for shift in ("", "Shift + ")]


GREEK = ["α", "Α", "β", "Β", "γ", "Γ", "δ", "Δ", "ε", "Ε", "ζ", "Ζ", "η", "Η", "θ", "Θ"]


def glyphdeck_hotkeys(s):
    """With a default.txt, Ctrl+1 types key 1's text and Ctrl+Shift+8 key 16's."""
    (s.work / "default.txt").write_bytes("\r\n".join(["Greek", *GREEK]).encode("utf-8") + b"\r\n")
    s.start_target()
    glyphdeck = s.start("glyphdeck", "--verbose", log="glyphdeck.log")
    # The content box comes before the window, with the decoded text.
    s.window_of("default.txt")
    texts = s.probe("texts", "default.txt")[1]
    if "Greek" not in texts or "Θ" not in texts:
        raise Failure(f"the content box shows {texts!r}")
    s.click("default.txt", "OK")
    s.wait_until_ready("glyphdeck.log")
    s.window_of("GDC")

    s.focus_target()
    s.press("ctrl+1")
    s.expect_received("α")
    s.press("ctrl+shift+8")
    s.expect_received("αΘ")
    s.click("GDC", "Δ")
    s.expect_received("αΘΔ")
    s.wait_until(lambda: s.foreground() == TARGET_TITLE, "the target back in front")
    s.close("GDC", glyphdeck)
    if s.probe("hotkey-free", "0x2", "0x31")[0] != 0:
        raise Failure("Ctrl+1 still held after glyphdeck ended")


def glyphdeck_hotkey_health(s):
    """With Ctrl+3 held by another program, --check-hotkeys says so (exit 1) without a window or
    loading a file, and the hotkey list marks the line. A hidden key's hotkey pastes nothing,
    not what the clipboard held before."""
    (s.work / "default.txt").write_bytes("\r\n".join(["Greek", *GREEK[:15]]).encode("utf-8"))
    holder = s.start("wine_probe", "hold-hotkey", "0x2", "0x33", log="holder.log")
    s.wait_for_trace("holder.log", "held")

    code, lines = s.check_hotkeys("glyphdeck")  # a load of default.txt would wait on its box
    expected = [f"Ctrl + {shift}{digit}: " +
                ("taken by another program" if (digit, shift) == (3, "") else "ok")
                for digit in range(1, 9) for shift in ("", "Shift + ")]
    if code != 1 or lines != expected:
        raise Failure(f"--check-hotkeys gave {code}: {lines}")

    s.start_target()
    s.start("glyphdeck", "--verbose", log="glyphdeck.log")
    s.window_of("default.txt")
    s.click("default.txt", "OK")
    s.wait_until_ready("glyphdeck.log")
    x, y = s.client_point("GDC", 111, 111)  # key 16's empty place
    s.xdotool("mousemove", x, y, "click", 1)
    s.wait_until(lambda: s.foreground() == "GDC", "the keypad in front")
    s.press("ctrl+l")
    s.window_of("Hotkeys")
    listed = [line for line in s.probe("texts", "Hotkeys")[1].splitlines() if line]
    s.click("Hotkeys", "OK")
    s.wait_until(lambda: not s.visible("Hotkeys"), "the hotkey list closed")
    if "γ - Ctrl + 3 (not available: taken by another program)" not in listed or \
            "α - Ctrl + 1" not in listed or len(listed) != 15:
        raise Failure(f"the hotkey list reads {listed!r}")

    s.focus_target()
    s.press("ctrl+1")
    s.expect_received("α")
    s.press("ctrl+shift+8")  # key 16, hidden: its text is empty
    s.wait_until(lambda: "click key 16" in s.trace("glyphdeck.log") and
                 s.trace("glyphdeck.log").count("pasted") == 2, "key 16's paste")
    s.press("ctrl+2")
    s.expect_received("αβ")
    holder.kill()


def window_rect(s, title):
    """(left, top, width, height) of the shown window with the title."""
    for line in s.probe("list")[1].splitlines():
        if " shown " in line and f'"{title}"' in line:
            left, top = line.split()[-2].split(",")
            width, height = line.split()[-1].split("x")
            return int(left), int(top), int(width), int(height)
    raise Failure(f'no window "{title}"\n{s.describe()}')


def glyphdeck_menu(s):
    """The menu's shortcuts act in the active keypad until Hide Menu Bar takes the menu away; its
    question answers No to Enter."""
    # Fifteen keys: key 16's place stays empty, somewhere to click that is no key.
    (s.work / "default.txt").write_bytes("\r\n".join(["Greek", *GREEK[:15]]).encode("utf-8"))
    s.start("glyphdeck", "--verbose", log="glyphdeck.log")
    s.window_of("default.txt")
    s.click("default.txt", "OK")
    s.wait_until_ready("glyphdeck.log")

    def activate_keypad():
        x, y = s.client_point("GDC", 111, 111)
        s.xdotool("mousemove", x, y, "click", 1)
        s.wait_until(lambda: s.foreground() == "GDC", "the keypad in front")

    activate_keypad()
    s.press("ctrl+l")
    s.window_of("Hotkeys")
    listed = s.probe("texts", "Hotkeys")[1]
    if "α - Ctrl + 1" not in listed or "Θ" in listed or "Η - Ctrl + Shift + 7" not in listed:
        raise Failure(f"the hotkey list reads {listed!r}")
    s.click("Hotkeys", "OK")
    s.wait_until(lambda: not s.visible("Hotkeys"), "the hotkey list closed")

    title = "Glyphdeck International Version"
    height = window_rect(s, "GDC")[3]
    # Enter alone answers No: the menu stays.
    activate_keypad()
    s.press("ctrl+h")
    s.window_of(title)
    s.wait_until(lambda: s.foreground() == title, "the question in front")
    s.press("Return")
    s.wait_until(lambda: not s.visible(title), "the question closed by Enter")
    time.sleep(0.5)  # the keypad would shrink now if Enter had answered Yes
    if window_rect(s, "GDC")[3] != height:
        raise Failure("Enter on the Hide Menu Bar question took the menu away")

    for answer in ("&No", "&Yes"):
        activate_keypad()
        s.press("ctrl+h")
        s.window_of(title)
        left, top, _, _ = window_rect(s, title)
        if (left, top) != (20, 100):
            raise Failure(f"the question is at {left},{top}, not at 20,100")
        s.click(title, answer)
        s.wait_until(lambda: not s.visible(title), "the question closed")
        if answer == "&No" and window_rect(s, "GDC")[3] != height:
            raise Failure("answering No changed the keypad")
    s.wait_until(lambda: window_rect(s, "GDC")[3] < height, "the keypad without its menu bar")

    activate_keypad()
    s.press("ctrl+l")
    time.sleep(1)
    if s.visible("Hotkeys"):
        raise Failure("Ctrl+L still lists the hotkeys after the menu bar was hidden")


def glyphdeck_open_lang_file(s):
    """Ctrl+O opens the open dialog; the chosen file labels the keys and their tooltips, a cancel
    changes nothing."""
    (s.work / "default.txt").write_bytes("x\r\nα\r\nβ\r\n".encode("utf-8"))
    (s.work / "tr.txt").write_bytes("Türkçe\r\nç\r\nÇ\r\nğ\r\nĞ\r\nı\r\n".encode("utf-8"))
    s.start_target()
    s.start("glyphdeck", "--verbose", log="glyphdeck.log")
    s.window_of("default.txt")
    s.click("default.txt", "OK")
    s.wait_until_ready("glyphdeck.log")

    def open_dialog(empty_place):
        x, y = s.client_point("GDC", *empty_place)
        s.xdotool("mousemove", x, y, "click", 1)
        s.wait_until(lambda: s.foreground() == "GDC", "the keypad in front")
        s.press("ctrl+o")
        s.window_of("Open")
        x, y = s.centre("Open")
        s.xdotool("mousemove", x, y)

    log = "glyphdeck.log"
    want = expected_tip(s, log, "Ctrl + Shift + 1", [("β", "GREEK SMALL LETTER BETA")])
    if s.tooltip("GDC", "β") != want:
        raise Failure(f"the tooltip of key 2 reads {s.tooltip('GDC', 'β')!r}, not {want!r}")

    open_dialog((111, 15))  # key 4's place: default.txt labels two keys
    s.xdotool("type", "--delay", 20, windows_path(s.work / "tr.txt"))
    s.press("Return")
    s.wait_for_trace("glyphdeck.log", "rows 2")
    # The tooltips follow the new texts.
    want = expected_tip(s, log, "Ctrl + Shift + 1", [("Ç", "LATIN CAPITAL LETTER C WITH CEDILLA")])
    if s.tooltip("GDC", "Ç") != want:
        raise Failure(f"after the load key 2's tooltip reads {s.tooltip('GDC', 'Ç')!r}")
    s.focus_target()
    s.press("ctrl+3")  # key 5
    s.expect_received("ı")

    open_dialog((111, 47))  # key 8's place: tr.txt labels five
    s.press("Escape")
    title = "Glyphdeck International Version"
    s.window_of(title)
    if s.probe("texts", title)[1] != "Please Select A Text File saved with UTF-8 encoding":
        raise Failure(f"the cancel message reads {s.probe('texts', title)[1]!r}")
    s.click(title, "OK")
    s.window_of("error")
    if s.probe("texts", "error")[1] != "error : file  not found":
        raise Failure(f"the not-found message reads {s.probe('texts', 'error')[1]!r}")
    s.click("error", "OK")
    s.wait_until(lambda: not s.visible("error"), "the message closed")
    s.wait_until(lambda: s.foreground() == "GDC", "the keypad in front again")
    s.focus_target()
    s.press("ctrl+1")
    s.expect_received("ıç")


CASES = {f.__name__: f for f in (harfpad_hotkeys, harfpad_negative_control, harfpad_click_returns,
                                 harfpad_tray, harfpad_second_instance, harfpad_burst,
                                 harfpad_burst_negative_control, harfpad_check_hotkeys,
                                 harfpad_type_directly, glyphdeck_hotkey_health,
                                 glyphdeck_hotkeys, glyphdeck_menu, glyphdeck_open_lang_file,
                                 glyphdeck_second_instance, glyphdeck_type_directly,
                                 glyphdeck_type_directly_negative_control)}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        print(f"usage: {sys.argv[0]} RUN_DIR BIN_DIR {'|'.join(CASES)}", file=sys.stderr)
        return 2
    session = Session(*sys.argv[1:])
    try:
        CASES[sys.argv[3]](session)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        for log in sorted(session.work.glob("*.log")):
            print(f"--- {log.name}\n{log.read_text(errors='replace')}", file=sys.stderr)
        return 1
    finally:
        session.stop_all()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

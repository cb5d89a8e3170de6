"""What the bench runs: the two keypads and the bare Qt windows they are compared with."""
import os
from dataclasses import dataclass

# Key 1 and key 2 of the bench's language file: the same characters harfpad's first two keys type.
SMALL_C = "\u00e7"
CAPITAL_C = "\u00c7"


@dataclass
class Subject:
    key: str
    name: str
    label: str
    argv: list
    cwd: str = None
    start_box: bool = False  # shows a message box to dismiss before its window
    is_keypad: bool = False
    control: bool = False  # only proves that the idle measure can see wake-ups


def write_language_file(directory):
    """glyphdeck's default.txt for the bench: keys 1 and 2 type ç and Ç, all 16 keys in use."""
    lines = ["Bench"] + [SMALL_C, CAPITAL_C] + [chr(ord("a") + i) for i in range(14)]
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "default.txt"), "wb") as f:
        f.write("\r\n".join(lines).encode() + b"\r\n")
    return directory


def subjects(build, tools, language_dir, verbose=False):
    flags = ["--verbose"] if verbose else []
    found = []
    found.append(Subject("bare", "bare_qt", "bare Qt window", [os.path.join(tools, "bare_qt")]))
    found.append(Subject("bare-tray", "bare_qt", "bare Qt window + tray icon",
                         [os.path.join(tools, "bare_qt"), "--tray"]))
    harfpad = os.path.join(build, "bin", "harfpad")
    if os.access(harfpad, os.X_OK):
        found.append(Subject("harfpad", "harfpad", "harfpad", [harfpad, *flags], is_keypad=True))
    glyphdeck = os.path.join(build, "bin", "glyphdeck")
    if os.access(glyphdeck, os.X_OK):
        found.append(Subject("glyphdeck", "glyphdeck", "glyphdeck", [glyphdeck, *flags],
                             cwd=language_dir, start_box=True, is_keypad=True))
    found.append(Subject("control", "bare_qt", "bare Qt window + 10 Hz timer (control)",
                         [os.path.join(tools, "bare_qt"), "--tick", "100"], control=True))
    return found


def typing_subjects(build, language_dir):
    """The two keypads again, typing directly (--type-directly) instead of pasting: a run of
    their own, as each holds the same hotkeys as its pasting self."""
    found = []
    harfpad = os.path.join(build, "bin", "harfpad")
    if os.access(harfpad, os.X_OK):
        found.append(Subject("harfpad-typed", "harfpad", "harfpad --type-directly",
                             [harfpad, "--type-directly"], is_keypad=True))
    glyphdeck = os.path.join(build, "bin", "glyphdeck")
    if os.access(glyphdeck, os.X_OK):
        found.append(Subject("glyphdeck-typed", "glyphdeck", "glyphdeck --type-directly",
                             [glyphdeck, "--type-directly"], cwd=language_dir, start_box=True,
                             is_keypad=True))
    return found

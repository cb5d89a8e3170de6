#!/usr/bin/python3
"""A native Wayland GTK 3 text field as the application the user types into.

Reports on stdout, one line each, flushed: "ready" once shown, "focus in" / "focus out" as the
window gains or loses the keyboard, and "text HEX SECONDS" with the field's whole content as UTF-8
in hex after every change, so a test sees exactly the bytes that arrived and in which order, and
the CLOCK_MONOTONIC time of the change (for the benchmarks: no polling delay in it). Every key
event the window gets is reported too, "key press NAME MODIFIERS" or "key release NAME MODIFIERS"
(the keysym's name; the modifiers held with it, as GTK has them, "+"-joined or "-"), so a test
sees whether a paste's Ctrl+V came with a modifier the user held.
Run with GDK_BACKEND=wayland; the title is the first argument.
"""

import sys
import time

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def report(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


# The modifiers a keystroke can come with, by the names tests use.
MODIFIERS = [("Shift", Gdk.ModifierType.SHIFT_MASK), ("Control", Gdk.ModifierType.CONTROL_MASK),
             ("Alt", Gdk.ModifierType.MOD1_MASK), ("Super", Gdk.ModifierType.MOD4_MASK | Gdk.ModifierType.SUPER_MASK)]


def report_key(kind, event):
    held = "+".join(name for name, mask in MODIFIERS if event.state & mask) or "-"
    report(f"key {kind} {Gdk.keyval_name(event.keyval)} {held}")
    return False


def main():
    title = sys.argv[1] if len(sys.argv) > 1 else "Target"
    window = Gtk.Window(title=title)
    window.set_default_size(400, 80)
    entry = Gtk.Entry()
    window.add(entry)
    entry.connect("changed", lambda e: report(
        f"text {e.get_text().encode('utf-8').hex()} {time.monotonic():.6f}"))
    window.connect("focus-in-event", lambda *a: report("focus in") or False)
    window.connect("focus-out-event", lambda *a: report("focus out") or False)
    window.connect("key-press-event", lambda w, e: report_key("press", e))
    window.connect("key-release-event", lambda w, e: report_key("release", e))
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *a: report("ready") or False)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, Gtk.main_quit)  # SIGTERM
    window.show_all()
    entry.grab_focus()
    Gtk.main()


if __name__ == "__main__":
    main()

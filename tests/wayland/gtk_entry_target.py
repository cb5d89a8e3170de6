#!/usr/bin/python3
"""A native Wayland GTK 3 text field as the application the user types into.

Reports on stdout, one line each, flushed: "ready" once shown, "focus in" / "focus out" as the
window gains or loses the keyboard, and "text HEX SECONDS" with the field's whole content as UTF-8
in hex after every change, so a test sees exactly the bytes that arrived and in which order, and
the CLOCK_MONOTONIC time of the change (for the benchmarks: no polling delay in it).
Run with GDK_BACKEND=wayland; the title is the first argument.
"""

import sys
import time

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def report(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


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
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *a: report("ready") or False)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, Gtk.main_quit)  # SIGTERM
    window.show_all()
    entry.grab_focus()
    Gtk.main()


if __name__ == "__main__":
    main()

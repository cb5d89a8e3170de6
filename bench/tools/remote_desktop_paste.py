#!/usr/bin/python3
"""A paste through mutter's own RemoteDesktop, for the GNOME bench, with none of the keypad's
code: a session with its clipboard on, the text offered as its selection (SetSelection) and
written to each reader that asks (SelectionTransfer, SelectionWrite), then Ctrl+V as keysyms.
mutter types only the keysyms of its layout (NotifyKeyboardKeysym of ç types nothing where the
layout has no ç), so a character beyond it goes by the clipboard here as it does for the keypad.

    remote_desktop_paste.py once HEX   the one-shot tool: a session of its own, the paste, exit
                                       once the text was read after Ctrl+V (bounded)
    remote_desktop_paste.py serve      the floor: one session kept; reads "paste HEX" lines on
                                       stdin, answers "ok NS" (CLOCK_MONOTONIC nanoseconds taken
                                       just before the selection is offered) once Ctrl+V went
                                       out, "error WHY" else; prints "ready" first

mutter reads every new text once itself as the session takes the clipboard, before anyone pastes
(session_selection.h): Ctrl+V goes out once that read is answered, and the next read is the
paste's. Run with Debian's python3 (dbus, GObject)."""

import os
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
CONTROL_L, V = 0xFFE3, 0x76
TYPES = ["text/plain;charset=utf-8", "text/plain", "UTF8_STRING"]
READ_BOUND_MS = 2000  # the one-shot tool's wait for the paste's read


class Paster:
    def __init__(self):
        bus = dbus.SessionBus()
        desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"),
                                 "org.gnome.Mutter.RemoteDesktop")
        path = desktop.CreateSession()
        self.session = dbus.Interface(bus.get_object(SERVICE, path), SESSION)
        self.session.Start()
        self.session.EnableClipboard(dbus.Dictionary({}, signature="sv"))
        self.session.connect_to_signal("SelectionTransfer", self.transfer)
        self.text = b""
        self.pasted = False  # Ctrl+V went out for the text offered
        self.on_pasted = None  # Ctrl+V went out
        self.on_paste_read = None

    def offer(self, text):
        self.text, self.pasted = text, False
        self.session.SetSelection(dbus.Dictionary({"mime-types": dbus.Array(TYPES, "s")},
                                                  signature="sv"))

    def ctrl_v(self):
        for keysym, down in ((CONTROL_L, True), (V, True), (V, False), (CONTROL_L, False)):
            self.session.NotifyKeyboardKeysym(dbus.UInt32(keysym), down)
        self.pasted = True

    def transfer(self, mime_type, serial):
        if mime_type not in TYPES:
            self.session.SelectionWriteDone(serial, False)
            return
        fd = self.session.SelectionWrite(serial).take()
        try:
            os.write(fd, self.text)
        finally:
            os.close(fd)
        self.session.SelectionWriteDone(serial, True)
        if not self.pasted:
            self.ctrl_v()
            if self.on_pasted:
                self.on_pasted()
        elif self.on_paste_read:
            self.on_paste_read()

    def stop(self):
        self.session.Stop()


def once(hex_text):
    paster = Paster()
    loop = GLib.MainLoop()
    paster.on_paste_read = loop.quit
    paster.offer(bytes.fromhex(hex_text))
    GLib.timeout_add(READ_BOUND_MS, loop.quit)
    loop.run()
    paster.stop()


def serve():
    paster = Paster()
    loop = GLib.MainLoop()

    def command(channel, _condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        try:
            verb, hex_text = line.split()
            if verb != "paste":
                raise ValueError(verb)
            stamp = time.monotonic_ns()
            paster.on_pasted = lambda: print(f"ok {stamp}", flush=True)
            paster.offer(bytes.fromhex(hex_text))
        except Exception as error:  # noqa: BLE001 - the bench reads every failure
            print(f"error {error}", flush=True)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP,
                      command)
    print("ready", flush=True)
    loop.run()
    paster.stop()


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    if sys.argv[1:2] == ["once"] and len(sys.argv) == 3:
        once(sys.argv[2])
    elif sys.argv[1:] == ["serve"]:
        serve()
    else:
        sys.exit("usage: remote_desktop_paste.py once HEX | serve")


if __name__ == "__main__":
    main()

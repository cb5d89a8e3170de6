#!/usr/bin/python3
"""The user's keyboard on headless mutter: a RemoteDesktop session of its own, kept for the
whole test (a seat without a keyboard loses the first key of a new one). Reads "down NAME",
"up NAME" and "tap NAME" (X keysym names) on stdin and answers "ok" or "error ..." on stdout;
prints "ready" once the session runs."""

import sys

import dbus

KEYSYMS = {"Shift_L": 0xFFE1, "Control_L": 0xFFE3, "Alt_L": 0xFFE9, "Super_L": 0xFFEB,
           "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1:
        return ord(name)
    raise KeyError(name)


def main():
    bus = dbus.SessionBus()
    service = "org.gnome.Mutter.RemoteDesktop"
    desktop = dbus.Interface(bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop"),
                             "org.gnome.Mutter.RemoteDesktop")
    path = desktop.CreateSession()
    session = dbus.Interface(bus.get_object(service, path),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    print("ready", flush=True)
    for line in sys.stdin:
        try:
            verb, name = line.split()
            code = keysym(name)
            if verb in ("down", "tap"):
                session.NotifyKeyboardKeysym(dbus.UInt32(code), True)
            if verb in ("up", "tap"):
                session.NotifyKeyboardKeysym(dbus.UInt32(code), False)
            print("ok", flush=True)
        except Exception as error:  # noqa: BLE001 - every failure is the test's to see
            print(f"error {error}", flush=True)
    session.Stop()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The user's keyboard on headless mutter: a RemoteDesktop session of its own, kept for the
whole test (a seat without a keyboard loses the first key of a new one). Reads "down NAME",
"up NAME" and "tap NAME" (X keysym names), and "click X Y" (the left button at X,Y of the
screen, through the session's pointer), on stdin and answers "ok" or "error ..." on stdout;
prints "ready" once the session runs."""

import sys

import dbus

BTN_LEFT = 0x110  # evdev's code
# Absolute motion needs a screencast stream (and PipeWire): the pointer is pushed into the top
# left corner by a move larger than any screen, then moved by X,Y from there. Motion from a
# virtual device is not accelerated.
FAR = 100000

KEYSYMS = {"Shift_L": 0xFFE1, "Control_L": 0xFFE3, "Alt_L": 0xFFE9, "Super_L": 0xFFEB,
           "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08}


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
    # The session's pointer comes with its first motion, and what follows at once reaches no
    # window on mutter 48: it comes now, into the corner, long before any click.
    session.NotifyPointerMotionRelative(dbus.Double(-FAR), dbus.Double(-FAR))
    print("ready", flush=True)
    for line in sys.stdin:
        try:
            verb, *names = line.split()
            if verb in ("move", "click"):
                x, y = (float(n) for n in names)
                session.NotifyPointerMotionRelative(dbus.Double(-FAR), dbus.Double(-FAR))
                session.NotifyPointerMotionRelative(dbus.Double(x), dbus.Double(y))
                if verb == "click":
                    for pressed in (True, False):
                        session.NotifyPointerButton(dbus.Int32(BTN_LEFT), pressed)
                print("ok", flush=True)
                continue
            (name,) = names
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

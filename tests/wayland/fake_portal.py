#!/usr/bin/python3
"""A RemoteDesktop portal (org.freedesktop.portal.RemoteDesktop, version 2) for headless mutter,
where the real portal's consent dialog has nobody to answer it: every request is granted at once,
keys are forwarded to mutter's own RemoteDesktop interface, as xdg-desktop-portal-gnome does.
The first argument, if any, is the version it claims (2 by default; 1 keeps no permission); the
second, if any, the address of the bus where mutter is, when it is not the portal's own.
Version 2 also has the Clipboard interface (version 1) of Debian 13's portal, which Debian 12's
lacks: a session's clipboard is mutter's session's, its selection and requests passed on both
ways.
Version 2 also has ConnectToEIS, as Debian 13's portal: the socket of mutter's session's libei
connection is handed on. Each key forwarded through NotifyKeyboardKeysym is printed as
"keysym K STATE", so a test sees which way the keys went.
A SelectDevices without a restore token it handed out stands for the user being asked: each is
printed as "consent N" on stdout; "token T" for each token handed out; "ready" once on the bus.

Version 2 also has the host Registry of Debian 13's portal (a program outside a sandbox says
which application it is). With --global-shortcuts it has GlobalShortcuts (version 1) too, as
GNOME 48's portal: shortcuts bound are kept per application while it runs, as the portal keeps
the user's choice, so a later session lists them; a session needs an application id, as newer
portals require. Each BindShortcuts is printed as "bind APP ID=TRIGGER ..." and, where it brings
shortcuts the application had not bound, "shortcut consent N" (the user asked). The user's key
presses stand in the control interface org.glyphdeck.test.FakePortal: Press(app, ids) sends
Activated then Deactivated for each id in turn, Activate and Deactivate one of the two; Unbind
(app, id) is the user removing a shortcut in Settings (ShortcutsChanged).
"""

import itertools
import sys
import time

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.RemoteDesktop"
CLIPBOARD = "org.freedesktop.portal.Clipboard"
MUTTER = "org.gnome.Mutter.RemoteDesktop"
REGISTRY = "org.freedesktop.host.portal.Registry"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
CONTROL = "org.glyphdeck.test.FakePortal"


def report(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, mutter_session, mutter_path):
        super().__init__(bus, path)
        self.mutter = mutter_session
        self.mutter_path = mutter_path
        self.clipboard = False  # asked for

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        if self.mutter:
            self.mutter.Stop()

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass


class GlobalShortcutsPortal(dbus.service.Object):
    """GlobalShortcuts and the host Registry; a base of Portal so that its CreateSession, of
    another interface, has a name of its own."""

    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.app_ids = {}  # sender → the application id it registered
        self.bound = {}  # application id → {shortcut id: trigger}
        self.shortcut_sessions = {}  # session path → (sender, application id)
        self.shortcut_consents = 0

    @dbus.service.method(REGISTRY, in_signature="sa{sv}", out_signature="",
                         sender_keyword="sender")
    def Register(self, app_id, options, sender=None):
        if self.version < 2:
            raise dbus.exceptions.DBusException(
                "no host registry", name="org.freedesktop.DBus.Error.UnknownMethod")
        self.app_ids[sender] = str(app_id)
        report(f"registered {app_id}")

    def shortcut_list(self, app_id):
        return dbus.Array([dbus.Struct((dbus.String(i), dbus.Dictionary(
            {"description": dbus.String(i), "trigger_description": dbus.String(t)},
            signature="sv"))) for i, t in self.bound.get(app_id, {}).items()],
            signature="(sa{sv})")

    def shortcuts_session(self, session):
        if not self.global_shortcuts or str(session) not in self.shortcut_sessions:
            raise dbus.exceptions.DBusException("no such session",
                                                name="org.freedesktop.portal.Error.NotFound")
        return self.shortcut_sessions[str(session)][1]

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        if not self.global_shortcuts or not self.app_ids.get(sender):
            raise dbus.exceptions.DBusException("An app id is required",
                                                name="org.freedesktop.portal.Error.NotAllowed")
        name = sender[1:].replace(".", "_")
        path = f"/org/freedesktop/portal/desktop/session/{name}/{options['session_handle_token']}"
        self.sessions[path] = Session(self.bus, path, None, None)
        self.shortcut_sessions[path] = (sender, self.app_ids[sender])
        return self.respond(sender, options, {"session_handle": path})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        app = self.shortcuts_session(session)
        wanted = {str(i): str(p.get("preferred_trigger", "")) for i, p in shortcuts}
        report("bind " + app + " " + " ".join(f"{i}={t}" for i, t in wanted.items()))
        kept = self.bound.setdefault(app, {})
        if any(i not in kept for i in wanted):
            self.shortcut_consents += 1
            report(f"shortcut consent {self.shortcut_consents}")
        kept.update(wanted)
        return self.respond(sender, options, {"shortcuts": self.shortcut_list(app)})

    @dbus.service.method(SHORTCUTS, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def ListShortcuts(self, session, options, sender=None):
        app = self.shortcuts_session(session)
        return self.respond(sender, options, {"shortcuts": self.shortcut_list(app)})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    def live_sessions(self, app_id):
        """The sessions of app_id whose program is still on the bus."""
        bus = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        return [dbus.ObjectPath(path) for path, (sender, app) in self.shortcut_sessions.items()
                if app == app_id and bus.NameHasOwner(sender, dbus_interface="org.freedesktop.DBus")]

    def each_session(self, app_id, shortcut, signal):
        """The signal for every live session of app_id, where the shortcut is bound."""
        if shortcut not in self.bound.get(app_id, {}):
            raise dbus.exceptions.DBusException(f"{app_id} has no shortcut {shortcut}")
        for path in self.live_sessions(app_id):
            signal(path, shortcut, dbus.UInt64(int(time.time() * 1000)),
                   dbus.Dictionary({}, signature="sv"))

    @dbus.service.method(CONTROL, in_signature="sas", out_signature="")
    def Press(self, app_id, shortcuts):
        for shortcut in shortcuts:
            self.each_session(str(app_id), str(shortcut), self.Activated)
            self.each_session(str(app_id), str(shortcut), self.Deactivated)

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Activate(self, app_id, shortcut):
        self.each_session(str(app_id), str(shortcut), self.Activated)

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Deactivate(self, app_id, shortcut):
        self.each_session(str(app_id), str(shortcut), self.Deactivated)

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Unbind(self, app_id, shortcut):
        del self.bound[str(app_id)][str(shortcut)]
        for path in self.live_sessions(str(app_id)):
            self.ShortcutsChanged(path, self.shortcut_list(str(app_id)))


class Portal(GlobalShortcutsPortal):
    def __init__(self, bus, version, mutter_bus, global_shortcuts=False):
        self.version = version
        self.global_shortcuts = global_shortcuts
        self.sessions = {}
        super().__init__(bus)
        self.mutter_bus = mutter_bus
        self.bus = bus
        self.tokens = set()
        self.consents = 0
        self.counter = itertools.count(1)

    def respond(self, sender, options, results):
        name = sender[1:].replace(".", "_")
        path = f"/org/freedesktop/portal/desktop/request/{name}/{options['handle_token']}"
        request = Request(self.bus, path)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(0), results) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        if interface == INTERFACE and name == "AvailableDeviceTypes":
            return dbus.UInt32(1 | 2)
        if interface == INTERFACE and name == "version":
            return dbus.UInt32(self.version)
        if interface == CLIPBOARD and name == "version" and self.version >= 2:
            return dbus.UInt32(1)
        if interface == SHORTCUTS and name == "version" and self.global_shortcuts:
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(INTERFACE, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        mutter = self.mutter_bus.get_object(MUTTER, "/org/gnome/Mutter/RemoteDesktop")
        mutter_path = dbus.Interface(mutter, MUTTER).CreateSession()
        mutter_session = dbus.Interface(self.mutter_bus.get_object(MUTTER, mutter_path),
                                        MUTTER + ".Session")
        path = f"/org/freedesktop/portal/desktop/session/{next(self.counter)}"
        self.sessions[path] = Session(self.bus, path, mutter_session, mutter_path)
        return self.respond(sender, options, {"session_handle": path})

    @dbus.service.method(INTERFACE, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectDevices(self, session, options, sender=None):
        if self.version < 2 or str(options.get("restore_token", "")) not in self.tokens:
            self.consents += 1
            report(f"consent {self.consents}")
        report(f"persist_mode {int(options.get('persist_mode', 0))}")
        return self.respond(sender, options, {})

    @dbus.service.method(INTERFACE, in_signature="osa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Start(self, session, parent, options, sender=None):
        state = self.sessions[str(session)]
        state.mutter.Start()
        results = {"devices": dbus.UInt32(1)}
        if state.clipboard:
            state.mutter.EnableClipboard(dbus.Dictionary({}, signature="sv"))
            self.pass_on_selection(str(session))
            results["clipboard_enabled"] = True
        if self.version >= 2:
            token = f"token-{next(self.counter)}"
            self.tokens.add(token)
            report(f"token {token}")
            results["restore_token"] = token
        return self.respond(sender, options, results)

    @dbus.service.method(INTERFACE, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeysym(self, session, options, keysym, state):
        report(f"keysym {int(keysym)} {int(state)}")
        self.sessions[str(session)].mutter.NotifyKeyboardKeysym(dbus.UInt32(keysym), bool(state))

    # The clipboard: asked for before Start, then mutter's session's, with the portal's names.
    def pass_on_selection(self, session):
        def owner(options):
            self.SelectionOwnerChanged(session, {
                "mime_types": options.get("mime-types", dbus.Array([], signature="s")),
                "session_is_owner": bool(options.get("session-is-owner", False))})

        def transfer(mime_type, serial):
            self.SelectionTransfer(session, mime_type, serial)

        path = self.sessions[session].mutter_path
        self.mutter_bus.add_signal_receiver(owner, "SelectionOwnerChanged", MUTTER + ".Session",
                                            MUTTER, path)
        self.mutter_bus.add_signal_receiver(transfer, "SelectionTransfer", MUTTER + ".Session",
                                            MUTTER, path)

    @dbus.service.method(CLIPBOARD, in_signature="oa{sv}", out_signature="")
    def RequestClipboard(self, session, options):
        self.sessions[str(session)].clipboard = True

    @dbus.service.method(CLIPBOARD, in_signature="oa{sv}", out_signature="")
    def SetSelection(self, session, options):
        types = options.get("mime_types", dbus.Array([], signature="s"))
        self.sessions[str(session)].mutter.SetSelection(
            dbus.Dictionary({"mime-types": dbus.Array(types, signature="s")}, signature="sv"))

    @dbus.service.method(CLIPBOARD, in_signature="ou", out_signature="h")
    def SelectionWrite(self, session, serial):
        return self.sessions[str(session)].mutter.SelectionWrite(dbus.UInt32(serial))

    @dbus.service.method(CLIPBOARD, in_signature="oub", out_signature="")
    def SelectionWriteDone(self, session, serial, success):
        self.sessions[str(session)].mutter.SelectionWriteDone(dbus.UInt32(serial), bool(success))

    @dbus.service.signal(CLIPBOARD, signature="oa{sv}")
    def SelectionOwnerChanged(self, session, options):
        pass

    @dbus.service.signal(CLIPBOARD, signature="osu")
    def SelectionTransfer(self, session, mime_type, serial):
        pass


class EisPortal(Portal):
    """Version 2: a started session's libei socket, mutter's own (introspection shows the method
    on this class only, as Debian 12's portal lacks it)."""

    @dbus.service.method(INTERFACE, in_signature="oa{sv}", out_signature="h")
    def ConnectToEIS(self, session, options):
        return self.sessions[str(session)].mutter.ConnectToEIS(
            dbus.Dictionary({}, signature="sv"))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    args = [a for a in sys.argv[1:] if a != "--global-shortcuts"]
    mutter_bus = dbus.bus.BusConnection(args[1]) if len(args) > 1 else bus
    version = int(args[0]) if args else 2
    portal = (EisPortal if version >= 2 else Portal)(bus, version, mutter_bus,
                                                     "--global-shortcuts" in sys.argv[1:])
    name = dbus.service.BusName(PORTAL, bus)
    report("ready")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, lambda: loop.quit())
    loop = GLib.MainLoop()
    loop.run()
    del name, portal


if __name__ == "__main__":
    main()

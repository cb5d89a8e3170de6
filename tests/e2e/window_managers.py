"""Window managers of real desktops, started headless on a Desktop made without openbox, each
as a new user finds it, and each checked to have really taken the screen: it runs and names
itself through _NET_SUPPORTING_WM_CHECK.

    desk = Desktop(tray=False, window_manager=None); desk.start()
    name, process = WINDOW_MANAGERS["i3"](desk)        # "i3", the running i3

Some of them grab the Super key alone: mutter (GNOME's overlay key, through XInput 2), xfwm4's
settings daemon with a command on Super_L, i3 with a binding on the release of Super_L, and
cinnamon (its menu on Super_L, through XInput 2), which also takes Super+C (the calendar applet)
and Super+Shift+C (notifications) for itself.
"""

import ctypes
import itertools
import os
import re
import subprocess

from desktop import STEP_TIMEOUT, DesktopError, wait_until
from session_bus import start_session_bus

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
KGLOBALACCEL_ENTRIES = ("/usr/share/dbus-1/services/org.kde.kglobalaccel.service",
                        "/etc/xdg/autostart/kglobalacceld.desktop")
CAPS_LOCK = 0x02  # LockMask
LOCKS = CAPS_LOCK | 0x10  # and Mod2Mask, where Xvfb's keymap puts Num Lock

# No exec lines: nothing else starts. Windows float, so that the pointer can rest on the bare
# desktop beside them as it can under the other window managers.
I3_CONFIG = """# i3 config file (v4)
for_window [class=".*"] floating enable
bindsym --release Super_L exec true
"""


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong), ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))


class _XIEventMask(ctypes.Structure):
    _fields_ = [("deviceid", ctypes.c_int), ("mask_len", ctypes.c_int),
                ("mask", ctypes.POINTER(ctypes.c_ubyte))]


class _XIGrabModifiers(ctypes.Structure):
    _fields_ = [("modifiers", ctypes.c_int), ("status", ctypes.c_int)]


XI_ALL_MASTER_DEVICES = 1
XI_KEY_PRESS = 2
SUPER = 0x40  # Mod4Mask


class XConnection:
    """A short Xlib connection of the test's own: whether another client grabs a key on the
    root window (a core grab of ours is refused with BadAccess)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        x = self.x11
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                               ctypes.c_int, ctypes.c_int, ctypes.c_int]
        x.XUngrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.handle = x.XOpenDisplay(display.encode())
        if not self.handle:
            raise DesktopError(f"cannot open {display}")
        self.root = x.XDefaultRootWindow(self.handle)

    def close(self):
        self.x11.XCloseDisplay(self.handle)

    def key_grabbed_by_another(self, keysym, modifiers=LOCKS):
        """Another client holds a core grab of the key (with these modifiers) on the root
        window. Found by trying the grab ourselves, so the default asks about the key with Caps
        Lock and Num Lock on: window managers grab that variant too, and a probe that met a
        window manager's own grab of the key alone would make that grab fail for good."""
        code = self.x11.XKeysymToKeycode(self.handle, self.x11.XStringToKeysym(keysym.encode()))
        errors = []
        handler = _ERROR_HANDLER(lambda _d, e: errors.append(e.contents.error_code) or 0)
        previous = self.x11.XSetErrorHandler(ctypes.cast(handler, ctypes.c_void_p))
        try:
            self.x11.XGrabKey(self.handle, code, modifiers, self.root, 0, 1, 1)
            self.x11.XSync(self.handle, 0)
            if not errors:
                self.x11.XUngrabKey(self.handle, code, modifiers, self.root)
                self.x11.XSync(self.handle, 0)
        finally:
            self.x11.XSetErrorHandler(previous)
        return 10 in errors  # BadAccess

    def keyboard_grabbed(self):
        """Another client holds the whole keyboard (a popup menu of the desktop's, say): our
        grab of it comes back AlreadyGrabbed."""
        x = self.x11
        x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_ulong]
        x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        status = x.XGrabKeyboard(self.handle, self.root, 0, 1, 1, 0)
        if status == 0:  # GrabSuccess
            x.XUngrabKeyboard(self.handle, 0)
            x.XSync(self.handle, 0)
        return status == 1  # AlreadyGrabbed

    def key_grabbed_through_xinput2(self, keysym, modifiers=LOCKS):
        """Another client holds an XInput 2 grab of the key (with these modifiers) on the root
        window, as mutter and its forks take their shortcuts: our grab of the same comes back
        failed. Asked, as above, with the lock keys on."""
        xi = ctypes.CDLL("libXi.so.6")
        xi.XIQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int)]
        grab_args = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        xi.XIGrabKeycode.argtypes = grab_args + [
            ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.POINTER(_XIEventMask), ctypes.c_int,
            ctypes.POINTER(_XIGrabModifiers)]
        xi.XIUngrabKeycode.argtypes = grab_args + [ctypes.c_int, ctypes.POINTER(_XIGrabModifiers)]
        major, minor = ctypes.c_int(2), ctypes.c_int(0)
        if xi.XIQueryVersion(self.handle, ctypes.byref(major), ctypes.byref(minor)) != 0:
            raise DesktopError("the X server has no XInput 2")
        code = self.x11.XKeysymToKeycode(self.handle, self.x11.XStringToKeysym(keysym.encode()))
        bits = (ctypes.c_ubyte * 4)()
        bits[XI_KEY_PRESS >> 3] |= 1 << (XI_KEY_PRESS & 7)
        mask = _XIEventMask(XI_ALL_MASTER_DEVICES, len(bits), bits)
        grab = _XIGrabModifiers(modifiers, 0)
        failed = xi.XIGrabKeycode(self.handle, XI_ALL_MASTER_DEVICES, code, self.root, 1, 1, 0,
                                  ctypes.byref(mask), 1, ctypes.byref(grab))
        if failed == 0:
            xi.XIUngrabKeycode(self.handle, XI_ALL_MASTER_DEVICES, code, self.root, 1,
                               ctypes.byref(grab))
        self.x11.XSync(self.handle, 0)
        return failed > 0


def keyboard_grabbed(desktop):
    x = XConnection(desktop.display)
    try:
        return x.keyboard_grabbed()
    finally:
        x.close()


def wm_name(desktop):
    """The name the window manager gives itself, "" before it has taken the screen."""
    m = re.search(r"window id # (0x[0-9a-fA-F]+)", desktop.xprop_root("_NET_SUPPORTING_WM_CHECK"))
    if not m:
        return ""
    out = desktop.run(["xprop", "-id", m.group(1), "_NET_WM_NAME"], check=False)
    m = re.search(r'_NET_WM_NAME\(\w+\) = "(.*)"', out)
    return m.group(1) if m else ""


def wait_managing(desktop, process, name_pattern):
    """Waits until the running process names itself through _NET_SUPPORTING_WM_CHECK (fluxbox
    never takes WM_S0, so the name is what every one of them shows); gives the name and the
    process."""
    def managing():
        if not process.running():
            raise DesktopError(f"{process.name} exited: {process.lines()[-20:]}")
        name = wm_name(desktop)
        return name if name and re.search(name_pattern, name) else None
    return wait_until(managing, what=f"{process.name} to manage the screen"), process


def wait_grabbing(desktop, process, keysym, modifiers=0, xinput2=False):
    """Waits until the process has grabbed the key, with these modifiers, on the root window
    (through XInput 2 where it grabs that way). A probe that meets the process's own grab of
    the same variant makes that grab fail for good, so the probes take turns between two lock
    variants, each of which it grabs in the same burst: one of them is always left to find."""
    variants = itertools.cycle((modifiers | CAPS_LOCK, modifiers | LOCKS))
    def grabbed():
        if not process.running():
            raise DesktopError(f"{process.name} exited: {process.lines()[-20:]}")
        if xinput2:
            return x.key_grabbed_through_xinput2(keysym, next(variants))
        return x.key_grabbed_by_another(keysym, next(variants))
    x = XConnection(desktop.display)
    try:
        wait_until(grabbed, what=f"{process.name} to grab {keysym} with modifiers {modifiers:#x}")
    finally:
        x.close()


def bus_name_owned(desktop, name, process):
    """The name has an owner on the desktop's session bus (the process must still run)."""
    if not process.running():
        raise DesktopError(f"{process.name} exited: {process.lines()[-20:]}")
    out = desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                       f"string:{name}"], check=False)
    return "boolean true" in out


def scratch_home(desktop):
    """A home and configuration folder of the desktop's own, removed with it."""
    home = desktop.runtime_dir.name
    desktop.env["HOME"] = home
    desktop.env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    os.makedirs(desktop.env["XDG_CONFIG_HOME"], exist_ok=True)
    return home


def start_openbox(desktop):
    return wait_managing(desktop, desktop.spawn("openbox", ["openbox"]), "^Openbox$")


def start_fluxbox(desktop):
    # Its style's wallpaper would be set through fbsetbg, which fails under Xvfb and leaves an
    # xmessage behind that the test did not start (and that keeps fluxbox's stderr open).
    folder = os.path.join(scratch_home(desktop), ".fluxbox")
    os.makedirs(folder)
    with open(os.path.join(folder, "overlay"), "w", encoding="utf-8") as f:
        f.write("background: none\n")
    return wait_managing(desktop, desktop.spawn("fluxbox", ["fluxbox"]), "^Fluxbox$")


def start_mutter(desktop):
    """GNOME's window manager in X11 mode with its default settings: the overlay key is
    Super_L. Settings come from a key file of the desktop's own, through its own session bus."""
    scratch_home(desktop)
    start_session_bus(desktop)
    desktop.env["GSETTINGS_BACKEND"] = "keyfile"
    process = desktop.spawn("mutter", ["mutter", "--x11", "--replace", "--sm-disable"])
    return wait_managing(desktop, process, ".")


def start_marco(desktop):
    """MATE's window manager as a new user finds it, settings from a key file through a session
    bus of its own. Marco reads the mouse settings of MATE's settings daemon and ends at once
    when their schema (mate-settings-daemon-common, which marco does not depend on) is
    missing."""
    scratch_home(desktop)
    start_session_bus(desktop)
    desktop.env["GSETTINGS_BACKEND"] = "keyfile"
    return wait_managing(desktop, desktop.spawn("marco", ["marco", "--replace"]),
                         r"^Metacity \(Marco\)$")


def kglobalaccel_daemon():
    """The daemon that holds KDE's global shortcuts, as a Plasma session starts it: D-Bus starts
    KF5's kglobalaccel5 for its name, Plasma 6 starts kglobalacceld from its autostart entry."""
    for entry in KGLOBALACCEL_ENTRIES:
        if not os.path.exists(entry):
            continue
        with open(entry, encoding="utf-8") as f:
            for line in f:
                if line.startswith("Exec="):
                    program = line[len("Exec="):].split()[0]
                    if os.access(program, os.X_OK):
                        return program
    raise DesktopError(f"no kglobalaccel daemon: none of {KGLOBALACCEL_ENTRIES} names an "
                       "installed program (kglobalaccel5 with KF5, kglobalacceld with Plasma 6)")


def start_kwin_x11(desktop):
    """Plasma's window manager on X11 under a session bus of its own, with kglobalaccel (which
    Plasma starts beside it) holding KWin's shortcuts; the Meta key alone opens the launcher
    through raw XInput 2 events, without a grab."""
    scratch_home(desktop)
    start_session_bus(desktop)
    daemon = kglobalaccel_daemon()
    kglobalaccel = desktop.spawn(os.path.basename(daemon), [daemon])
    wait_until(lambda: bus_name_owned(desktop, "org.kde.kglobalaccel", kglobalaccel),
               what="kglobalaccel on the session bus")
    managing = wait_managing(desktop, desktop.spawn("kwin_x11", ["kwin_x11", "--replace"]),
                             "^KWin$")
    wait_grabbing(desktop, kglobalaccel, "d", SUPER)  # KWin's Show Desktop: its shortcuts hold
    # Its effects come a moment later, one per turn of its event loop, and bring shortcuts of
    # their own (KWin 6's grid view takes Meta+G): they are all in once the list stops growing.
    loaded = []
    def effects_loaded():
        loaded.append(kwin_loaded_effects(desktop))
        return len(loaded) >= 2 and loaded[-1] and loaded[-1] == loaded[-2]
    wait_until(effects_loaded, what="KWin to load its effects", interval=0.2)
    return managing


def kwin_loaded_effects(desktop):
    out = desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                       "/Effects", "org.freedesktop.DBus.Properties.Get",
                       "string:org.kde.kwin.Effects", "string:loadedEffects"], check=False)
    return sorted(re.findall(r'string "([^"]*)"', out))


def kwin_shortcut_keys(desktop):
    """The keys of KWin's global shortcuts as kglobalaccel lists them, as Qt key codes (Meta,
    Shift, Ctrl and Alt flags added to the key's code)."""
    out = desktop.run(["dbus-send", "--session", "--print-reply",
                       "--dest=org.kde.kglobalaccel", "/component/kwin",
                       "org.kde.kglobalaccel.Component.allShortcutInfos"])
    keys = set()
    # Each shortcut is a struct of six strings and two arrays: its keys, then its default keys.
    for shortcut in out.split("struct {")[1:]:
        active = re.search(r"array \[(.*?)\]", shortcut, re.S)
        keys.update(int(k) for k in re.findall(r"int32 (-?\d+)", active.group(1)) if int(k))
    return keys


def start_cinnamon(desktop):
    """Cinnamon 5.6 or 6 (its window manager is Muffin, a fork of mutter) with its default
    settings from a key file, through a session bus of its own. Its session says it is an X11
    one, as a display manager's does: Muffin 6 refuses to start without being told."""
    scratch_home(desktop)
    start_session_bus(desktop)
    desktop.env["GSETTINGS_BACKEND"] = "keyfile"
    desktop.env["XDG_SESSION_TYPE"] = "x11"
    process = desktop.spawn("cinnamon", ["cinnamon", "--replace"])
    managing = wait_managing(desktop, process, r"^Mutter \(Muffin\)$")
    # It names itself before its applets are loaded; the calendar applet's Super+C comes last.
    process.wait_for_line(r"Cinnamon took \d+ ms to start")
    wait_grabbing(desktop, process, "c", SUPER, xinput2=True)
    return managing


def start_xfwm4(desktop):
    """xfwm4 with Xfce's settings daemon, which runs keyboard shortcuts, Super_L set to run a
    command (as a Whisker menu is set up); the daemon is ready once Super_L is grabbed."""
    scratch_home(desktop)
    start_session_bus(desktop)
    desktop.spawn("xfconfd", [XFCONFD])
    def xfconf_set(prop, kind, value):
        result = subprocess.run(["xfconf-query", "-c", "xfce4-keyboard-shortcuts", "-p", prop,
                                 "-n", "-t", kind, "-s", value], env=desktop.env,
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=STEP_TIMEOUT)
        return result.returncode == 0

    wait_until(lambda: xfconf_set("/commands/custom/override", "bool", "true"),
               what="xfconfd to take settings")
    if not xfconf_set("/commands/custom/Super_L", "string", "true"):
        raise DesktopError("xfconf-query could not set Super_L")
    managing = wait_managing(desktop, desktop.spawn("xfwm4", ["xfwm4", "--compositor=off"]),
                             "^Xfwm4$")
    wait_grabbing(desktop, desktop.spawn("xfsettingsd", ["xfsettingsd", "--replace"]), "Super_L")
    return managing


def start_i3(desktop):
    home = scratch_home(desktop)
    config = os.path.join(home, "i3.config")
    with open(config, "w", encoding="utf-8") as f:
        f.write(I3_CONFIG)
    managing = wait_managing(desktop, desktop.spawn("i3", ["i3", "-c", config]), "^i3$")
    wait_grabbing(desktop, managing[1], "Super_L")
    return managing


WINDOW_MANAGERS = {
    "mutter": start_mutter,
    "xfwm4": start_xfwm4,
    "i3": start_i3,
    "marco": start_marco,
    "kwin_x11": start_kwin_x11,
    "cinnamon": start_cinnamon,
    "fluxbox": start_fluxbox,
    "openbox": start_openbox,
}

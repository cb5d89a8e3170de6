"""Window managers of real desktops, started headless on a Desktop made without openbox, each
as a new user finds it, and each checked to have really taken the screen: it runs and names
itself through _NET_SUPPORTING_WM_CHECK.

    desk = Desktop(tray=False, window_manager=None); desk.start()
    name, process = WINDOW_MANAGERS["i3"](desk)        # "i3", the running i3

Some of them grab the Super key alone: mutter (GNOME's overlay key, through XInput 2), xfwm4's
settings daemon with a command on Super_L, i3 with a binding on the release of Super_L.
"""

import ctypes
import os
import re
import subprocess

from desktop import STEP_TIMEOUT, DesktopError, wait_until
from session_bus import start_session_bus

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
LOCKS = 0x02 | 0x10  # LockMask | Mod2Mask, where Xvfb's keymap puts Num Lock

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


def wait_grabbing(desktop, process, keysym):
    """Waits until the process has grabbed the key on the root window."""
    def grabbed():
        if not process.running():
            raise DesktopError(f"{process.name} exited: {process.lines()[-20:]}")
        return x.key_grabbed_by_another(keysym)
    x = XConnection(desktop.display)
    try:
        wait_until(grabbed, what=f"{process.name} to grab {keysym}")
    finally:
        x.close()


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
    "fluxbox": start_fluxbox,
    "openbox": start_openbox,
}

"""A throw-away headless KWin desktop for end-to-end tests: kwin_wayland --virtual with its own
session bus (where KWin's kglobalaccel answers), run as an unprivileged user with a private 0700
XDG_RUNTIME_DIR.

    with KWinDesktop(listed=["harfpad", "user_keyboard"]) as desk:
        keys = desk.start_user_keyboard()   # the seat's keyboard: fake input, for the whole test
        keypad = desk.spawn_lines("harfpad", [desk.program("harfpad"), "--verbose"])
        target = desk.start_target()        # a native GTK (or "qt") text field, focused
        ...

KWin offers its fake input only to a program that a .desktop entry names at its exact path, and
it reads that path from /proc/PID/exe: every program here runs as the compositor's user, from
copies in the desktop's own folder (which that user can read wherever the build lies). The
programs in `listed` get entries for fake input, those of them also in `window_management` for
KWin's window list (org_kde_plasma_window_management) too, those also in `key_states` for its key
states (org_kde_kwin_keystate, which KWin 6 answers with the modifiers held); the others run
unlisted. A copy of kwin_wayland runs, since the installed one carries a file capability that a
container may refuse.

Every process started is recorded and exactly those are stopped; every step waits by polling
under a timeout.
"""

import os
import re
import shutil
import subprocess

from wayland_desktop import (STEP_TIMEOUT, DesktopError, GtkTarget, HeadlessCompositor,
                             LineProcess, Process, QtTarget, UserKeyboard, bin_path, wait_until)

PROGRAMS = ("glyphdeck", "harfpad", "user_keyboard")
# KDE's service cache tool: KF6's for KWin 6, KF5's for KWin 5.
SYCOCA_TOOLS = ("kbuildsycoca6", "kbuildsycoca5")
# Without a menu file the service cache of KF6 indexes no application at all (a Plasma session
# has one of its own): one that takes every entry found.
APPLICATIONS_MENU = """<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>
<Include><All/></Include></Menu>
"""
# KWin 6 lists its windows with windowList() and activeWindow, KWin 5 with clientList() and
# activeClient: a script starts with these.
SCRIPT_WINDOWS = ("var gdWindows = typeof workspace.windowList === 'function'"
                  " ? workspace.windowList() : workspace.clientList();"
                  " var gdNew = typeof workspace.windowList === 'function';"
                  " function gdActive() { return gdNew ? workspace.activeWindow"
                  " : workspace.activeClient; }"
                  " function gdActivate(c) { if (gdNew) workspace.activeWindow = c;"
                  " else workspace.activeClient = c; }")
COPIED = PROGRAMS + ("qt_field_target",)


class KWinDesktop(HeadlessCompositor):
    prefix = "gd-kwin-"

    def __init__(self, listed=PROGRAMS, window_management=PROGRAMS, key_states=PROGRAMS,
                 size=(1280, 800), layouts=None, others=None):
        super().__init__()
        # {name: path} of programs built elsewhere (the bench's tools), copied and run as ours.
        self.others = dict(others or {})
        self.listed = listed
        self.window_management = window_management
        self.key_states = key_states
        self.layouts = layouts  # several in one keymap, as Plasma's settings write them
        self.size = size
        self._scripts = 0

    def program(self, name):
        """The path of the desktop's own copy of a built program."""
        return os.path.join(self.tmp, "bin", name)

    def start(self):
        kwin = shutil.which("kwin_wayland")
        sycoca = next((tool for tool in SYCOCA_TOOLS if shutil.which(tool)), None)
        for tool in (kwin, sycoca, shutil.which("dbus-daemon")):
            if not tool:
                raise DesktopError(f"kwin_wayland, {' or '.join(SYCOCA_TOOLS)} or dbus-daemon is"
                                   " missing (scripts/setup.sh)")
        user = self.make_folder()
        runtime = self.make_runtime(user)
        home = os.path.join(self.tmp, "home")
        os.mkdir(home, 0o755)
        binaries = os.path.join(self.tmp, "bin")
        os.mkdir(binaries, 0o755)
        for name in COPIED:
            shutil.copy(bin_path(name), os.path.join(binaries, name))
        for name, path in self.others.items():
            shutil.copy(path, os.path.join(binaries, name))
        shutil.copy(kwin, os.path.join(binaries, "kwin_wayland"))  # without its capability
        for name in os.listdir(binaries):
            os.chmod(os.path.join(binaries, name), 0o755)
        applications = os.path.join(home, ".local", "share", "applications")
        os.makedirs(applications)
        os.makedirs(os.path.join(home, ".config", "menus"))
        with open(os.path.join(home, ".config", "menus", "applications.menu"), "w") as f:
            f.write(APPLICATIONS_MENU)
        if self.layouts:
            self.write_layouts(self.layouts)
        for name in self.listed:
            interfaces = ["org_kde_kwin_fake_input"]
            if name in self.window_management:
                interfaces.append("org_kde_plasma_window_management")
            if name in self.key_states:
                interfaces.append("org_kde_kwin_keystate")
            with open(os.path.join(applications, f"gd-test-{name}.desktop"), "w") as f:
                f.write("[Desktop Entry]\nType=Application\n"
                        f"Name={name}\nExec={self.program(name)}\nNoDisplay=true\n"
                        f"X-KDE-Wayland-Interfaces={','.join(interfaces)}\n")
        for folder, _, files in os.walk(self.tmp):
            os.chown(folder, user.pw_uid, user.pw_gid)
            for name in files:
                os.chown(os.path.join(folder, name), user.pw_uid, user.pw_gid)

        self.env = self.session_env(home, runtime, self.start_bus())
        # KWin finds the entries through the service cache.
        subprocess.run(self.drop + [sycoca], env=self.env, capture_output=True,
                       timeout=STEP_TIMEOUT * 2, check=True)
        self.kwin = Process("kwin_wayland", self.drop + [
            self.program("kwin_wayland"), "--virtual", "--no-lockscreen", "--socket", "wayland-gd",
            "--width", str(self.size[0]), "--height", str(self.size[1])],
            dict(self.env, KWIN_COMPOSE="Q"))
        self.processes.append(self.kwin)

        def ready():
            if not self.kwin.running():
                raise DesktopError(f"kwin_wayland exited: {self.kwin.lines()[-5:]}")
            return os.path.exists(os.path.join(runtime, "wayland-gd")) and self.bus_has(
                "org.kde.kglobalaccel")

        wait_until(ready, what="KWin's socket and kglobalaccel")
        self.env["WAYLAND_DISPLAY"] = "wayland-gd"

    def write_layouts(self, layouts):
        """Writes the layout list ("us", "us(dvorak)") to kxkbrc as Plasma's settings do."""
        names = [re.match(r"([^(]+)(?:\((.*)\))?$", layout).groups("") for layout in layouts]
        with open(os.path.join(self.tmp, "home", ".config", "kxkbrc"), "w") as f:
            f.write(f"[Layout]\nLayoutList={','.join(n[0] for n in names)}\n"
                    f"VariantList={','.join(n[1] for n in names)}\nUse=true\n")

    def change_layouts(self, layouts):
        """Changes the layout list while KWin runs, as Plasma's settings do: kxkbrc written, then
        the signal that has KWin read it again and build a new keymap. Returns once KWin has
        taken the signal: a call answered after it (KWin takes both in order)."""
        self.write_layouts(layouts)
        bus = f"--bus={self.env['DBUS_SESSION_BUS_ADDRESS']}"
        subprocess.run(["dbus-send", bus, "--type=signal", "/Layouts",
                        "org.kde.keyboard.reloadConfig"],
                       capture_output=True, timeout=STEP_TIMEOUT, check=True)
        subprocess.run(["dbus-send", bus, "--print-reply", "--dest=org.kde.KWin", "/KWin",
                        "org.kde.KWin.currentDesktop"],
                       capture_output=True, timeout=STEP_TIMEOUT, check=True)

    def spawn_lines(self, name, argv, stdin=False, extra_env=None):
        """Runs argv as the compositor's user; a built program runs from the desktop's copy."""
        if argv and os.path.basename(argv[0]) in COPIED + tuple(self.others):
            argv = [self.program(os.path.basename(argv[0]))] + list(argv[1:])
        env = dict(self.env, **(extra_env or {}))
        process = LineProcess(name, self.drop + argv, env, stdin=stdin)
        self.processes.append(process)
        return process

    def run(self, argv, timeout=STEP_TIMEOUT):
        """Runs a built program's copy to its end as the compositor's user."""
        argv = [self.program(argv[0])] + list(argv[1:])
        return subprocess.run(self.drop + argv, env=self.env, capture_output=True,
                              timeout=timeout)

    def start_user_keyboard(self):
        return UserKeyboard(self)

    def start_target(self, title="Target", toolkit="gtk"):
        return QtTarget(self, title) if toolkit == "qt" else GtkTarget(self, title)

    def script(self, body):
        """Runs a KWin script; gives back the lines it printed with print()."""
        self._scripts += 1
        name = f"gd{self._scripts}"
        marker = f"GD{self._scripts}:"
        path = os.path.join(self.tmp, f"{name}.js")
        with open(path, "w") as f:
            f.write(body.replace("print(", f"print('{marker}' + "))
        os.chmod(path, 0o644)
        start = len(self.kwin.lines())
        bus = f"--bus={self.env['DBUS_SESSION_BUS_ADDRESS']}"
        for call in (["/Scripting", "org.kde.kwin.Scripting.loadScript", f"string:{path}",
                      f"string:{name}"], ["/Scripting", "org.kde.kwin.Scripting.start"]):
            subprocess.run(["dbus-send", bus, "--print-reply", "--dest=org.kde.KWin", *call],
                           capture_output=True, timeout=STEP_TIMEOUT, check=True)
        self.kwin.wait_for_line(re.escape(marker) + "end", start)
        subprocess.run(["dbus-send", bus, "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                        "org.kde.kwin.Scripting.unloadScript", f"string:{name}"],
                       capture_output=True, timeout=STEP_TIMEOUT)
        return [line.split(marker, 1)[1] for line in self.kwin.lines()[start:]
                if marker in line and not line.endswith(marker + "end")]

    def windows(self):
        """(resource class, caption, active) of every window."""
        lines = self.script(
            SCRIPT_WINDOWS + " gdWindows.forEach(function (c) {"
            " print(c.resourceClass + '\\t' + c.caption + '\\t' + (c === gdActive()));"
            " }); print('end');")
        return [tuple(line.split("\t")) for line in lines]

    def kglobalaccel(self, method, *arguments):
        """Calls kglobalaccel's method (org.kde.KGlobalAccel) with gdbus; gives its answer."""
        result = subprocess.run(
            ["gdbus", "call", "--address", self.env["DBUS_SESSION_BUS_ADDRESS"], "--dest",
             "org.kde.kglobalaccel", "--object-path", "/kglobalaccel", "--method",
             f"org.kde.KGlobalAccel.{method}", *arguments],
            capture_output=True, timeout=STEP_TIMEOUT, check=True)
        return result.stdout.decode().strip()

    def set_kwin_shortcut(self, action, keys):
        """Gives one of KWin's own shortcuts (Qt key codes) through kglobalaccel, as System
        Settings does; [] takes it away."""
        self.kglobalaccel("setForeignShortcut", repr(["kwin", action, "KWin", action]),
                          f"@ai {keys!r}")

    def shortcut_keys(self, component, action):
        """The keys (Qt key codes) kglobalaccel holds for a component's action."""
        answer = self.kglobalaccel("shortcut", repr([component, action, "", ""]))
        return [int(key) for key in re.findall(r"-?\d+", answer)]

    def hold_shortcut(self, component, action, key):
        """A shortcut of the test's own, held as a program holds one (present, not a default)."""
        action_id = repr([component, action, component, action])
        self.kglobalaccel("doRegister", action_id)
        self.kglobalaccel("setShortcut", action_id, f"@ai [{key}]", "uint32 6")

    def watch_shortcut_presses(self, component):
        """A process whose output lines tell each press of the component's shortcuts."""
        watcher = self.spawn_lines(f"presses of {component}", [
            "gdbus", "monitor", "--address", self.env["DBUS_SESSION_BUS_ADDRESS"], "--dest",
            "org.kde.kglobalaccel", "--object-path", f"/component/{component}"])
        watcher.wait_for_out("^Monitoring signals")
        return watcher

    def set_layout(self, index):
        """Switches to the keymap's layout of that index through KWin's keyboard interface, as
        Plasma's layout indicator does; waits until KWin says it is the current one."""
        def call(method, *arguments):
            result = subprocess.run(
                ["dbus-send", f"--bus={self.env['DBUS_SESSION_BUS_ADDRESS']}", "--print-reply",
                 "--dest=org.kde.keyboard", "/Layouts", f"org.kde.KeyboardLayouts.{method}",
                 *arguments], capture_output=True, timeout=STEP_TIMEOUT, check=True)
            return result.stdout.split()[-1]

        call("setLayout", f"uint32:{index}")
        wait_until(lambda: call("getLayout") == str(index).encode(),
                   what=f"KWin's layout {index}")

    def surface_area(self, resource_class):
        """(x, y, width, height) on the screen of what that program's window draws itself, which
        must be its content alone: KWin draws the title bar, as in a Plasma session (a KWin with
        no decoration plugin leaves it to Qt, inside the window)."""
        lines = self.script(
            SCRIPT_WINDOWS + " gdWindows.forEach(function (c) {"
            f" if (c.resourceClass === {resource_class!r}) {{ var g = c.bufferGeometry;"
            " print([g.x, g.y, g.width, g.height, c.noBorder].join(' ')); } }); print('end');")
        if not lines:
            raise DesktopError(f"no window of {resource_class}")
        *area, no_border = lines[0].split()
        if no_border == "true":
            raise DesktopError(f"KWin does not decorate {resource_class}'s window: it has no"
                               " decoration plugin (kwin-style-breeze on KWin 6)")
        return tuple(round(float(v)) for v in area)

    def uncover(self, resource_class):
        """Moves every window stacked above that program's window and overlapping it to below it
        on the screen, as a person drags a window aside to reach the one under it (KWin 6 places
        new windows in the middle, over one another)."""
        self.script(
            SCRIPT_WINDOWS + " var k = null; gdWindows.forEach(function (c) {"
            f" if (c.resourceClass === {resource_class!r}) k = c; }});"
            " if (k) { var f = k.frameGeometry; gdWindows.forEach(function (c) {"
            " var g = c.frameGeometry; if (c !== k && c.stackingOrder > k.stackingOrder"
            " && g.x < f.x + f.width && f.x < g.x + g.width && g.y < f.y + f.height"
            " && f.y < g.y + g.height) c.frameGeometry = {x: g.x, y: f.y + f.height + 10,"
            " width: g.width, height: g.height}; }); } print('end');")

    def activate(self, caption):
        """Gives the window of that caption the focus."""
        self.script(
            SCRIPT_WINDOWS + " gdWindows.forEach(function (c) {"
            f" if (c.caption === {caption!r}) gdActivate(c); }}); print('end');")

"""Both keypads on headless GNOME (mutter 43 and 48, which offer neither a virtual keyboard nor
data-control): the keypad runs on XWayland, offers its text as the remote desktop session's
clipboard (the X11 clipboard, which mutter hands on, where the session has none or it is turned
off), and types Ctrl+V through GNOME's remote desktop into a native Wayland GTK field, through
--press N. Mutter's own RemoteDesktop interface serves where no portal answers; a stand-in
portal, which grants at once and forwards to mutter, shows that the portal's permission is asked
once and its restore token kept. Without any remote desktop the user is told to paste, and
nothing is typed.
Where the build has libei and mutter offers ConnectToEIS (mutter 48), every keypad's keys go
through libei (the trace says which way they go at each start), else through the session's D-Bus
methods."""

import os
import shlex
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from mutter_desktop import MutterDesktop
from wayland_desktop import GTK_PYTHON, HERE, STEP_TIMEOUT, DesktopError, bin_path, wait_until

HARFPAD = bin_path("harfpad")
GLYPHDECK = bin_path("glyphdeck")
QUIET = 1.5  # seconds in which something that must not happen is given to happen
SESSION_FETCH = "clipboard fetched through the remote desktop session"
BRIDGE_READ = "clipboard read by another program"
# The build has libei; mutter offers ConnectToEIS, so the keys should go through it.
LIBEI_BUILT = os.environ.get("GD_LIBEI") == "1"
LIBEI_KEYS = os.environ.get("GD_LIBEI_KEYS") == "1"
LIBEI_OFF = {"GLYPHDECK_LIBEI": "0"}

# glyphdeck's start-up file: key 15 types two characters, key 16 one beyond U+FFFF.
KEY_TEXTS = ["ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü", "â", "Â", "₺€", "𝄞"]
START_FILE = "\n".join(["Start set"] + KEY_TEXTS) + "\n"
HARFPAD_TEXTS = {1: "ç", 2: "Ç", 3: "ğ", 4: "Ğ", 5: "ı", 6: "İ", 7: "ö", 8: "Ö", 9: "ü",
                 10: "Ü", 11: "ş", 12: "Ş"}


class GnomeTest(unittest.TestCase):
    program = HARFPAD
    xwayland = True
    settings = None  # mutter's own, where they differ from its defaults (MutterDesktop)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="gd-gnome-keypad-")
        self.addCleanup(self.folder.cleanup)
        self.config = os.path.join(self.folder.name, "config")
        self.desk = MutterDesktop(xwayland=self.xwayland, settings=self.settings)
        self.desk.__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.keys = self.desk.start_user_keyboard()

    def program_env(self, **more):
        # No QT_QPA_PLATFORM: the keypad picks XWayland itself. Settings in a key file that the
        # test reads.
        return dict({"HOME": self.folder.name, "XDG_CONFIG_HOME": self.config,
                     "GSETTINGS_BACKEND": "keyfile"}, **more)

    @staticmethod
    def keys_way(**env):
        """How a keypad started with env sends its keys: "libei" or "D-Bus". The stand-in
        portal on a bus of its own is Debian 12's, which has no ConnectToEIS."""
        off = env.get("GLYPHDECK_LIBEI") == "0" or "DBUS_SESSION_BUS_ADDRESS" in env
        return "libei" if LIBEI_KEYS and not off else "D-Bus"

    @staticmethod
    def keys_phrase(**env):
        """--check-hotkeys' words for the keys' way, in its typing line."""
        if not LIBEI_BUILT:
            return "(keys through its D-Bus methods; this build has no libei)"
        if env.get("GLYPHDECK_LIBEI") == "0":
            return "(keys through its D-Bus methods; libei is turned off by GLYPHDECK_LIBEI=0)"
        if not LIBEI_KEYS:
            return "(keys through its D-Bus methods; the session offers no libei connection)"
        return "(keys through libei)"

    def watch_keys(self, keypad, **env):
        """At the end, each start of keypad's remote desktop said its keys went the way they
        should, and none fell back to D-Bus afterwards."""
        def check():
            lines = keypad.lines()  # each after the trace's time
            for index, line in enumerate(lines):
                if "remote desktop: started" in line:
                    self.assertTrue(index and f"remote desktop: keys through {self.keys_way(**env)}"
                                    in lines[index - 1], lines[max(index - 1, 0):index + 1])
            self.assertFalse([l for l in lines if "keys through D-Bus from now on" in l])
        self.addCleanup(check)

    def skip_shortcut_offer(self, program):
        os.makedirs(os.path.join(self.config, program), exist_ok=True)
        open(os.path.join(self.config, program, "gnome-shortcuts-offered"), "w").close()

    def start_keypad(self, program=None, offer=False, **env):
        program = program or self.program
        name = os.path.basename(program)
        if not offer:
            self.skip_shortcut_offer(name)
        keypad = self.desk.spawn_lines(name, [program, "--verbose"],
                                       extra_env=self.program_env(**env))
        self.watch_keys(keypad, **env)
        if not offer:
            keypad.wait_for_line(r"instance: serving")
        return keypad

    def run_program(self, *args, program=None, **env):
        return subprocess.run([program or self.program, *args],
                              env=dict(self.desk.env, **self.program_env(**env)),
                              capture_output=True, timeout=STEP_TIMEOUT)

    def answer_box(self, keypad, title, done):
        """Presses Return (the default answer) in the box titled title on XWayland, as the
        user would after reading it, until keypad prints done."""
        wait_until(lambda: self.desk.x11("xdotool", "search", "--name", title,
                                         check=False).split(), what=f"the box {title}")
        for _ in range(3):
            self.keys.tap("Return")
            try:
                return keypad.wait_for_line(done, timeout=3)
            except DesktopError:
                pass
        return keypad.wait_for_line(done)

    def start_target(self, backend="wayland"):
        """The field the user types into, started after the keypad: mutter keeps the focus on
        the keypad that took it first, so the user switches to the field with Alt+Tab."""
        target = self.desk.start_target(backend=backend, focused=False)
        self.focus(target)
        return target

    def focus(self, target):
        """Switches to target with Alt+Tab, as the user would, unless it has the focus."""
        for _ in range(3):
            try:
                return wait_until(target.focused, timeout=2, what="the field to take the focus")
            except DesktopError:
                self.keys.down("Alt_L")
                self.keys.tap("Tab")
                self.keys.up("Alt_L")
        return wait_until(target.focused, what="the field to take the focus")

    def spawn_glyphdeck(self, skip_offer=True, **env):
        """glyphdeck started in the test's folder, where its default.txt is the test's start-up
        file (shown in a box at start)."""
        with open(os.path.join(self.folder.name, "default.txt"), "w", encoding="utf-8") as f:
            f.write(START_FILE)
        if skip_offer:
            self.skip_shortcut_offer("glyphdeck")
        cwd = os.getcwd()
        os.chdir(self.folder.name)
        try:
            keypad = self.desk.spawn_lines("glyphdeck", [GLYPHDECK, "--verbose"],
                                           extra_env=self.program_env(**env))
        finally:
            os.chdir(cwd)
        self.watch_keys(keypad, **env)
        return keypad

    def start_glyphdeck(self, **env):
        """glyphdeck with a start-up file, its box answered and gone: ready for presses."""
        keypad = self.spawn_glyphdeck(**env)

        def box_up():
            return self.desk.x11("xdotool", "search", "--onlyvisible", "--name",
                                 r"^default\.txt$", check=False).split()

        # Shown first: on mutter 48 the remote desktop starts before the box is mapped, which
        # would seem gone, and presses then reach a keypad whose keys the box still holds
        # unlabelled.
        wait_until(box_up, what="the default.txt box to be shown")
        self.answer_box(keypad, r"^default\.txt$", r"remote desktop: started \(mutter\)")
        # The remote desktop may start while the box is still up, before a Return reached it:
        # the keypad is ready once the box has gone.
        for _ in range(3):
            try:
                wait_until(lambda: not box_up(), timeout=3, what="the default.txt box to close")
                break
            except DesktopError:
                self.keys.tap("Return")
        wait_until(lambda: not box_up(), what="the default.txt box to close")
        return keypad

    def start_portal(self, version=2, bus=None):
        """The stand-in portal; on bus (an address) where given, with mutter on the desktop's."""
        argv = [GTK_PYTHON, os.path.join(HERE, "fake_portal.py"), str(version)]
        if bus:
            argv.append(self.desk.bus_address)
        portal = self.desk.spawn_lines("fake_portal", argv,
                                       extra_env={"DBUS_SESSION_BUS_ADDRESS": bus} if bus else {})
        portal.wait_for_out("^ready$")
        return portal

    def press(self, key, program=None):
        result = self.run_program("--press", str(key), program=program)
        self.assertEqual(result.returncode, 0, result.stderr)

    def started_line(self, keypad, route):
        """The trace's word that the remote desktop started, with or without its clipboard."""
        index = keypad.wait_for_line(rf"remote desktop: started \({route}\)")
        return keypad.lines()[index]

    def type_bursts(self, keypad):
        """Two keys, then bursts of all twelve: each forwarded as fast as the command line goes,
        then at a quick typist's pace; the text exact and in order. Gives the trace's lines of
        the run."""
        target = self.start_target()
        start = len(keypad.lines())
        expected = ""
        for key in (1, 12):
            self.press(key)
            expected += HARFPAD_TEXTS[key]
            self.assertEqual(target.wait_text(expected), expected)
        burst = [2, 11, 1, 12, 3, 4, 5, 6, 7, 8, 9, 10]
        for pause in (0, 0.12):
            for key in burst:
                self.press(key)
                time.sleep(pause)
            expected += "".join(HARFPAD_TEXTS[k] for k in burst)
            self.assertEqual(target.wait_text(expected), expected)
        time.sleep(QUIET)
        self.assertEqual(target.text(), expected)
        return keypad.lines()[start:]


class PressTests(GnomeTest):
    def test_harfpad_types_exact_text_in_order_through_mutter(self):
        """Each copy is the session's clipboard, and each paste's fetch its request: none goes
        through mutter's X11 clipboard bridge."""
        keypad = self.start_keypad()
        self.assertTrue(self.started_line(keypad, "mutter").endswith(", its clipboard on"))
        self.assertFalse(any("told the user" in line for line in keypad.lines()))
        # The keypad is an X11 window on XWayland, not a Wayland one.
        self.assertIn("harfpad", self.desk.x11("xdotool", "search", "--name", "harfpad",
                                               "getwindowname", "%@"))
        lines = self.type_bursts(keypad)
        self.assertEqual(sum(l.endswith(" pasted") for l in lines), 26)
        self.assertEqual(sum(l.endswith(SESSION_FETCH) for l in lines), 26)
        self.assertFalse([l for l in lines if l.endswith(BRIDGE_READ)])
        # An X11 program reads the session's clipboard through mutter: the last key's text,
        # marked transient for clipboard histories; neither read is taken for a paste.
        self.assertEqual(self.desk.x11("xclip", "-o", "-selection", "clipboard"),
                         HARFPAD_TEXTS[10])
        self.assertEqual(self.desk.x11("xclip", "-o", "-selection", "clipboard", "-t",
                                       "x-kde-passwordManagerHint"), "secret")
        self.assertEqual(sum(l.endswith(SESSION_FETCH) for l in keypad.lines()), 26)


    def test_presses_that_reach_a_busy_keypad_together_stay_exact(self):
        """Presses that reach the keypad together (it was busy, as right after its start) queue
        their deliveries, so each next copy is ready the moment the paste's answer is written.
        The field reads that answer from mutter afterwards, and GTK drops a read that a new
        clipboard overtakes: with both cores loaded, a copy made at once took the paste's place
        ("ÇşçŞĞııİ" for "ÇşçŞğĞıİ")."""
        keypad = self.start_keypad()
        self.started_line(keypad, "mutter")
        target = self.start_target()
        self.desk.spawn_lines("stress-ng", ["stress-ng", "--cpu", str(2 * (os.cpu_count() or 2)),
                                            "--timeout", "120s"])
        burst = [2, 11, 1, 12, 3, 4, 5, 6]
        expected = ""
        for _ in range(3):
            # Stopped, the keypad reads none of the presses, each sent once the last has had
            # time to reach the bus: they arrive in order and are read together.
            os.kill(keypad.pid, signal.SIGSTOP)
            try:
                presses = []
                for key in burst:
                    presses.append(subprocess.Popen(
                        [self.program, "--press", str(key)],
                        env=dict(self.desk.env, **self.program_env()),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
                    time.sleep(0.2)
            finally:
                os.kill(keypad.pid, signal.SIGCONT)
            for press in presses:
                self.assertEqual(press.wait(STEP_TIMEOUT), 0)
            expected += "".join(HARFPAD_TEXTS[k] for k in burst)
            self.assertEqual(target.wait_text(expected), expected)


class HeldModifierCase(GnomeTest):
    """The user still holds the hotkey's modifier when GNOME runs its shortcut (on the key's
    press): a Ctrl+V sent then would reach the field with that modifier (Super+Ctrl+V pastes
    nothing). The field is an X11 GTK one, since XWayland sees the keys of its own windows only;
    mutter takes each hotkey's key itself (a switch to the workspace in use), as GNOME's shortcut
    would. Each modifier several times over: mutter 43 and 48 show XWayland a held Super now as
    its key, now as a modifier in effect with no key down (the overlay key, after its first use),
    now not at all (then the field does not see it either, and the paste need not wait)."""

    # Whether XWayland always shows the modifier's key held: then the paste waits for its
    # release. Ctrl never keeps it waiting (Ctrl+V is Ctrl+V).
    seen_as_key = {"Super_L": False, "Shift_L": True, "Alt_L": True, "Control_L": False}
    overlay_key = None  # mutter's default, Super_L
    rounds = 3

    def setUp(self):
        bindings = "[" + ", ".join(f"'<{m.split('_')[0]}>c'" for m in self.seen_as_key) + "]"
        self.settings = {"org/gnome/desktop/wm/keybindings": {"switch-to-workspace-1": bindings}}
        if self.overlay_key is not None:
            self.settings["org/gnome/mutter"] = {"overlay-key": f"'{self.overlay_key}'"}
        super().setUp()

    def hold(self, keypad, target, modifier, key, with_hotkey=True):
        """modifier held through the hotkey's press (its key tapped, where with_hotkey) and key's
        --press; gives the field's text from just before the modifier is let go."""
        start = len(keypad.lines())
        self.keys.down(modifier)
        if with_hotkey:
            self.keys.tap("c")
        self.press(key)
        keypad.wait_for_line(rf"click key {key}", start)
        time.sleep(0.4)
        held_text = target.text()
        self.keys.up(modifier)
        return held_text

    def assert_plain_pastes(self, target, count, case):
        """Each paste's V reached the field with Ctrl alone, once per paste."""
        pastes = [held for kind, name, held in target.keys()
                  if kind == "press" and name in ("v", "V")]
        self.assertEqual(pastes, [{"Control"}] * count, f"{case}: {target.keys()}")


class HeldModifierTests(HeldModifierCase):
    def test_held_modifier_never_reaches_the_field_with_the_paste(self):
        keypad = self.start_keypad()
        keypad.wait_for_line(r"remote desktop: started \(mutter\)")
        target = self.start_target(backend="x11")
        expected = ""
        pastes = 0
        for modifier, seen in self.seen_as_key.items():
            for n in range(1, self.rounds + 1):
                case = f"{modifier}, round {n}"
                key = 1 + pastes % 12
                held_text = self.hold(keypad, target, modifier, key)
                if seen:
                    self.assertEqual(held_text, expected, case)
                expected += HARFPAD_TEXTS[key]
                pastes += 1
                self.assertEqual(target.wait_text(expected), expected, case)
                self.assert_plain_pastes(target, pastes, case)


class HeldModifierWithoutOverlayKeyTests(HeldModifierTests):
    """The overlay key turned off: mutter hands a held Super on to XWayland as the key it is
    (mutter 48 not at its first use)."""

    overlay_key = ""


class OverlayKeyAloneTests(HeldModifierCase):
    """The overlay key held alone, no other key pressed with it, when --press comes. Mutter 43
    shows XWayland its key (and not its release: the paste waits out its bound). Mutter 48 keeps
    it from every client until the next key, and hands it on with that key, which is the paste's
    Ctrl: the field sees Super+Ctrl+V and pastes nothing."""

    def test_overlay_key_held_alone_stays_out_of_the_paste(self):
        keypad = self.start_keypad()
        keypad.wait_for_line(r"remote desktop: started \(mutter\)")
        target = self.start_target(backend="x11")
        expected = ""
        for n in range(1, self.rounds + 1):
            self.hold(keypad, target, "Super_L", n, with_hotkey=False)
            expected += HARFPAD_TEXTS[n]
            self.assertEqual(target.wait_text(expected), expected, f"round {n}")
            self.assert_plain_pastes(target, n, f"round {n}")


class GlyphdeckPressTests(GnomeTest):
    """glyphdeck's first presses after its start-up box, four at once: right after start-up
    mutter is slow (its first keys reach the field up to a second late, its bridge learns of a
    copy as late), so each next key's copy is ready when the paste's fetch comes. It must wait
    until the field has read the paste's text: GTK drops a read that a new clipboard overtakes
    and pastes the new text ("ŞŞç" for "𝄞Şç")."""

    def test_glyphdeck_types_a_character_beyond_the_basic_plane(self):
        self.start_glyphdeck()
        target = self.start_target()
        for key in (16, 15, 10, 1):
            self.press(key, program=GLYPHDECK)
        self.assertEqual(target.wait_text("𝄞₺€Şç"), "𝄞₺€Şç")
        self.assertEqual(target.text().encode("utf-8"), "𝄞₺€Şç".encode("utf-8"))


class PortalTests(GnomeTest):
    """The portal is preferred where it answers; its question is explained first, asked once,
    and its restore token kept for the next run, readable by the user alone."""

    def token_file(self):
        return os.path.join(self.config, "harfpad", "remote-desktop-token")

    def test_consent_asked_once_and_token_kept(self):
        portal = self.start_portal()
        keypad = self.start_keypad()
        keypad.wait_for_line(r"remote desktop: explained before GNOME asks")
        self.answer_box(keypad, "^harfpad$", r"remote desktop: started \(portal\)")
        # Debian 13's portal has a clipboard for the session, which carries the text.
        self.assertTrue(self.started_line(keypad, "portal").endswith(", its clipboard on"))
        self.assertEqual([l for l in portal.out_lines() if l.startswith("consent")],
                         ["consent 1"])
        self.assertIn("persist_mode 2", portal.out_lines())
        token = [l.split()[1] for l in portal.out_lines() if l.startswith("token")][-1]
        with open(self.token_file()) as f:
            self.assertEqual(f.read().strip(), token)
        self.assertEqual(stat.S_IMODE(os.stat(self.token_file()).st_mode), 0o600)
        target = self.start_target()
        start = len(keypad.lines())
        self.press(11)
        self.assertEqual(target.wait_text("ş"), "ş")
        keypad.wait_for_line(SESSION_FETCH, start)

        # The next run: no box, no question, the same typing.
        keypad.stop()
        keypad = self.start_keypad()
        keypad.wait_for_line(r"remote desktop: restoring the last permission")
        keypad.wait_for_line(r"remote desktop: started \(portal\)")
        self.assertFalse(any("explained" in line for line in keypad.lines()))
        self.assertEqual([l for l in portal.out_lines() if l.startswith("consent")],
                         ["consent 1"])
        with open(self.token_file()) as f:
            self.assertNotEqual(f.read().strip(), token)  # each token is good for one run
        self.focus(target)
        self.press(12)
        self.assertEqual(target.wait_text("şŞ"), "şŞ")


    def test_a_portal_that_keeps_no_permission_gives_way_to_mutters_interface(self):
        """Debian 12's portal is version 1: it would ask at every start, mutter's own interface
        asks nothing."""
        portal = self.start_portal(version=1)
        keypad = self.start_keypad()
        keypad.wait_for_line(r"remote desktop: started \(mutter\)")
        self.assertFalse(any("explained" in line for line in keypad.lines()))
        self.assertEqual([l for l in portal.out_lines() if l.startswith("consent")], [])
        target = self.start_target()
        self.press(5)
        self.assertEqual(target.wait_text("ı"), "ı")


    def test_a_portal_that_keeps_no_permission_alone_asks_at_every_start(self):
        """Where mutter's interface is not ours to use, such a portal asks at each start, and
        the keypad explains it each time; no token is kept."""
        bus = self.desk.start_bus("portal-only-bus")
        portal = self.start_portal(version=1, bus=bus)
        target = None
        for run, text in ((1, "ö"), (2, "öÖ")):
            keypad = self.start_keypad(DBUS_SESSION_BUS_ADDRESS=bus)
            keypad.wait_for_line(r"remote desktop: explained before GNOME asks")
            self.answer_box(keypad, "^harfpad$", r"remote desktop: started \(portal\)")
            # Debian 12's portal has no clipboard: the text goes on the X11 clipboard.
            self.assertTrue(self.started_line(keypad, "portal").endswith("started (portal)"))
            self.assertEqual([l for l in portal.out_lines() if l.startswith("consent")],
                             [f"consent {n}" for n in range(1, run + 1)])
            self.assertFalse(os.path.exists(self.token_file()))
            if target:
                self.focus(target)
            else:
                target = self.start_target()
            result = self.run_program("--press", str(6 + run), DBUS_SESSION_BUS_ADDRESS=bus)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(target.wait_text(text), text)
            keypad.stop()


class ShortcutTests(GnomeTest):
    def keyfile(self):
        return os.path.join(self.config, "glib-2.0", "settings", "keyfile")

    def test_offer_creates_gnome_shortcuts_that_type(self):
        keypad = self.start_keypad(offer=True)
        self.answer_box(keypad, "^harfpad$", r"remote desktop: started \(mutter\)")
        wait_until(lambda: os.path.exists(self.keyfile()), what="the settings key file")
        result = self.run_program("--check-hotkeys")
        lines = result.stdout.decode().splitlines()
        self.assertEqual(lines[0], "Typing: Ctrl+V through mutter's RemoteDesktop interface "
                                   f"{self.keys_phrase()}, the text on the remote desktop "
                                   "session's clipboard")
        # Written, but headless mutter runs no settings daemon to run them.
        self.assertEqual(len(lines), 13)
        for line in lines[1:]:
            self.assertTrue(line.endswith("a GNOME keyboard shortcut is set, but GNOME's "
                                          "settings daemon, which runs it, is not running"), line)
        self.assertEqual(result.returncode, 1)
        # What GNOME would run for Super+Shift+S, run as it would.
        command = self.shortcut_command("<Super><Shift>s")
        self.assertEqual(shlex.split(command)[1:], ["--press", "12"])
        target = self.start_target()
        subprocess.run(shlex.split(command), env=dict(self.desk.env, **self.program_env()),
                       check=True, timeout=STEP_TIMEOUT)
        self.assertEqual(target.wait_text("Ş"), "Ş")

    def shortcut_command(self, binding):
        """The command of the custom shortcut with binding, read through gsettings."""
        env = dict(self.desk.env, **self.program_env())
        schema = "org.gnome.settings-daemon.plugins.media-keys"
        paths = subprocess.run(["gsettings", "get", schema, "custom-keybindings"], env=env,
                               capture_output=True, check=True, timeout=STEP_TIMEOUT)
        for path in eval(paths.stdout.decode().replace("@as ", "")):  # a GVariant string list
            def get(key):
                out = subprocess.run(["gsettings", "get", f"{schema}.custom-keybinding:{path}",
                                      key], env=env, capture_output=True, check=True,
                                     timeout=STEP_TIMEOUT)
                return eval(out.stdout.decode())
            if get("binding") == binding:
                return get("command")
        self.fail(f"no shortcut for {binding}")


class NegativeControlTests(GnomeTest):
    OFF = {"GLYPHDECK_SESSION_CLIPBOARD": "0"}

    def test_without_the_session_clipboard_the_x11_bridge_carries_the_text(self):
        """The session's clipboard turned off: the text goes the old way, on the X11 clipboard
        that mutter hands on, still exact, with the bridge's reads and none of the session's."""
        keypad = self.start_keypad(**self.OFF)
        self.assertFalse(self.started_line(keypad, "mutter").endswith(", its clipboard on"))
        check = self.run_program("--check-hotkeys", **self.OFF)
        self.assertEqual(check.stdout.decode().splitlines()[0],
                         "Typing: Ctrl+V through mutter's RemoteDesktop interface "
                         f"{self.keys_phrase()}, the text on the X11 clipboard, which mutter "
                         "hands on (the session's clipboard is turned off by "
                         "GLYPHDECK_SESSION_CLIPBOARD=0)")
        lines = self.type_bursts(keypad)
        self.assertTrue([l for l in lines if l.endswith(BRIDGE_READ)])
        self.assertFalse([l for l in lines if l.endswith(SESSION_FETCH)])

    def test_each_paste_goes_out_once_the_compositor_has_the_copy(self):
        """The old way: every fetch of the copy comes through mutter's clipboard bridge, and is
        known as the bridge's: on mutter 48, which gives the X focus to a window of its own, it
        was once taken for the field's, so a paste waited out the bridge's bound and the next
        copy went out before the field had read the text."""
        keypad = self.start_keypad(**self.OFF)
        keypad.wait_for_line(r"remote desktop: started \(mutter\)")
        target = self.start_target()
        start = len(keypad.lines())
        self.press(7)
        self.assertEqual(target.wait_text("ö"), "ö")
        keypad.wait_for_line(BRIDGE_READ, start)
        self.assertFalse([l for l in keypad.lines()[start:] if l.endswith(" clipboard fetched")])

    def test_without_a_remote_desktop_the_user_is_told_and_nothing_is_typed(self):
        """The keypad on a session bus where neither a portal nor mutter answers: it says so
        once, leaves the text on the clipboard, and the field gets nothing."""
        lonely_bus = self.desk.start_bus("lonely-bus")
        keypad = self.start_keypad(DBUS_SESSION_BUS_ADDRESS=lonely_bus)
        keypad.wait_for_line(r"told the user to paste with Ctrl\+V: the desktop offers no "
                             r"RemoteDesktop portal")
        target = self.start_target()
        result = self.run_program("--press", "1", DBUS_SESSION_BUS_ADDRESS=lonely_bus)
        self.assertEqual(result.returncode, 0, result.stderr)
        keypad.wait_for_line(r"click key 1")
        time.sleep(QUIET)
        self.assertEqual(target.text(), "")
        self.assertEqual(self.desk.x11("xclip", "-o", "-selection", "clipboard"), "ç")
        self.assertEqual(sum("told the user" in line for line in keypad.lines()), 1)
        check = self.run_program("--check-hotkeys", DBUS_SESSION_BUS_ADDRESS=lonely_bus)
        self.assertTrue(check.stdout.decode().startswith(
            "Typing: this desktop takes no keys from programs; a key's text goes on the "
            "clipboard, press Ctrl+V to paste it"), check.stdout)
        self.assertEqual(check.returncode, 1)



class WithoutXWaylandTests(GnomeTest):
    """mutter without XWayland and a keypad on Wayland itself: nothing can type, and the
    compositor gives the clipboard only to the window in front."""

    xwayland = False

    def test_the_check_says_to_paste_and_a_press_types_nothing(self):
        check = self.run_program("--check-hotkeys")
        lines = check.stdout.decode().splitlines()
        self.assertEqual(lines[:2], [
            "Typing: this desktop takes no keys from programs; a key's text goes on the "
            "clipboard, press Ctrl+V to paste it (no XWayland)",
            "Wayland session: these hotkeys reach X11 (XWayland) windows only; bind them in the "
            "compositor instead (--print-bindings)"])
        self.assertEqual(check.returncode, 1)
        keypad = self.start_keypad()
        keypad.wait_for_line(r"wayland: the compositor offers no virtual keyboard")
        target = self.start_target()
        self.press(1)
        keypad.wait_for_line(r"click key 1")
        time.sleep(QUIET)
        self.assertEqual(target.text(), "")


if __name__ == "__main__":
    unittest.main()

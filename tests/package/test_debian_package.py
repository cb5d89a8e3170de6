"""The Debian package: built by CPack from the build tree, its control data and files checked
with Debian's and freedesktop's own validators, installed into an empty root with dpkg (an
administrative directory of its own), both programs run from there on a real X desktop, and
removed again without a trace.

    GD_CPACK_CONFIG=build/CPackConfig.cmake GD_VERSION=1.2.3 python3 -m unittest test_debian_package
"""

import configparser
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../e2e"))
from keypads import KeypadTest  # noqa: E402

VERSION = os.environ["GD_VERSION"]
PROGRAMS = ("glyphdeck", "harfpad")
STEP = 120  # seconds for a tool that should finish at once, on a loaded machine
CPACK_TIMEOUT = 600
TURKISH_KEYS = ["ç", "Ç", "ğ", "Ğ"]  # keys 1 to 4 of data/languages/turkish.txt


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=STEP, **kwargs)


def build_package():
    """Builds the package once for all the tests here; gives its path."""
    global _package
    if _package is None:
        out = tempfile.mkdtemp(prefix="gd-deb-")
        # CPack first brings the build up to date, which may take minutes on a loaded machine.
        result = subprocess.run(["cpack", "-G", "DEB", "--config", os.environ["GD_CPACK_CONFIG"],
                                 "-B", out], capture_output=True, text=True, timeout=CPACK_TIMEOUT)
        if result.returncode != 0:
            raise AssertionError(f"cpack failed:\n{result.stdout}\n{result.stderr}")
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        _package = os.path.join(out, f"glyphdeck_{VERSION}_{arch}.deb")
        if not os.path.exists(_package):
            raise AssertionError(f"no {_package}: {os.listdir(out)}")
    return _package


_package = None


def tearDownModule():
    if _package:
        shutil.rmtree(os.path.dirname(_package), ignore_errors=True)


class ContentsTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = build_package()
        cls.tree = tempfile.mkdtemp(prefix="gd-deb-tree-")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.tree], check=True, timeout=STEP)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def path(self, relative):
        return os.path.join(self.tree, relative.lstrip("/"))

    def test_control_data_carries_the_version_and_the_computed_dependencies(self):
        self.assertEqual(self.field("Package"), "glyphdeck")
        self.assertEqual(self.field("Version"), VERSION)
        depends = self.field("Depends")
        # Read from the programs by dpkg-shlibdeps, with versions: nothing written by hand.
        for library in ("libc6", "libqt6widgets6", "libqt6gui6", "libxtst6"):
            self.assertRegex(depends, rf"\b{library}[0-9]* \(>= [^)]+\)|\b{library}\b",
                             library)
        self.assertIn("libqt6widgets6 (>=", depends)
        # Nothing that holds it to one release: ICU (libicu72 on Debian 12, libicu76 on 13) is
        # loaded at run time, and Qt's private interfaces, bound to one Qt build, are not used.
        self.assertNotRegex(depends, r"\blibicu")
        self.assertNotIn("qt6-base-private-abi", depends)
        self.assertEqual(self.field("Recommends"), "qt6-wayland")

    def test_holds_programs_data_entries_metainfo_and_man_pages(self):
        expected = ["/usr/bin/glyphdeck", "/usr/bin/harfpad",
                    "/usr/share/glyphdeck/default.txt",
                    "/usr/share/man/man1/glyphdeck.1.gz", "/usr/share/man/man1/harfpad.1.gz"]
        for program in PROGRAMS:
            expected += [f"/usr/share/applications/{program}.desktop",
                         f"/usr/share/glyphdeck/autostart/{program}.desktop",
                         f"/usr/share/metainfo/org.glyphdeck.{program}.metainfo.xml",
                         f"/usr/share/icons/hicolor/scalable/apps/{program}.svg"]
            expected += [f"/usr/share/icons/hicolor/{size}x{size}/apps/{program}.png"
                         for size in (16, 22, 24, 32, 48, 64, 128, 256)]
        for path in expected:
            self.assertTrue(os.path.isfile(self.path(path)), path)
        languages = sorted(os.listdir(self.path("/usr/share/glyphdeck/languages")))
        source = os.path.join(os.path.dirname(__file__), "../../data/languages")
        self.assertEqual(languages, sorted(os.listdir(source)))
        with open(self.path("/usr/share/glyphdeck/default.txt"), "rb") as installed, \
             open(os.path.join(source, "turkish.txt"), "rb") as turkish:
            self.assertEqual(installed.read(), turkish.read())
        for program in PROGRAMS:
            kind = run(["file", "-b", self.path(f"/usr/bin/{program}")]).stdout
            self.assertIn("ELF", kind)
            self.assertIn("stripped", kind.replace("not stripped", "NOT"), program)

    def test_desktop_entries_validate_with_capitalised_and_turkish_names(self):
        for program in PROGRAMS:
            for folder in ("/usr/share/applications", "/usr/share/glyphdeck/autostart"):
                entry = self.path(f"{folder}/{program}.desktop")
                result = run(["desktop-file-validate", entry])
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""),
                                 entry)
                parser = configparser.RawConfigParser(strict=True)
                parser.optionxform = str
                parser.read(entry, encoding="utf-8")
                section = parser["Desktop Entry"]
                self.assertEqual(section["Name"], program.capitalize())
                # KWin gives its fake input, its window list and its key states only to a
                # program named at its installed path.
                self.assertEqual(section["Exec"], f"/usr/bin/{program}")
                self.assertEqual(section["X-KDE-Wayland-Interfaces"],
                                 "org_kde_kwin_fake_input,org_kde_plasma_window_management,"
                                 "org_kde_kwin_keystate")
                # The second way to start it, offered by the desktop's menu.
                self.assertEqual(section["Actions"], "type-directly;")
                action = parser["Desktop Action type-directly"]
                self.assertEqual(action["Exec"], f"/usr/bin/{program} --type-directly")
                self.assertTrue(action.get("Name[tr]"), f"{entry}: the action's Name[tr]")
                for key in ("Name[tr]", "Comment[tr]"):
                    self.assertTrue(section.get(key), f"{entry}: {key}")

    def test_metainfo_validates_and_names_this_release(self):
        validate = ["appstreamcli", "validate", "--no-net", "--strict"]
        version = re.search(r"(\d+)\.\d+", run(["appstreamcli", "--version"]).stdout)
        if version and int(version.group(1)) < 1:
            # AppStream 1.0 asks for <developer>, which 0.16 (Debian 12) does not know yet;
            # a newer validator still checks every tag.
            validate.append("--override=unknown-tag=pedantic")
        for program in PROGRAMS:
            metainfo = self.path(f"/usr/share/metainfo/org.glyphdeck.{program}.metainfo.xml")
            result = run(validate + [metainfo])
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            with open(metainfo, encoding="utf-8") as f:
                text = f.read()
            self.assertIn(f'<release version="{VERSION}"', text)
            self.assertIn(f"<launchable type=\"desktop-id\">{program}.desktop</launchable>", text)
            captions = re.findall(r"<screenshot\b.*?<caption>(.+?)</caption>", text, re.S)
            self.assertTrue(captions and all(c.strip() for c in captions), program)

    def test_man_pages_name_the_program_and_version(self):
        for program in PROGRAMS:
            with gzip.open(self.path(f"/usr/share/man/man1/{program}.1.gz"), "rt",
                           encoding="utf-8") as f:
                page = f.read()
            self.assertRegex(page, rf'^\.TH {program.upper()} 1 "[0-9-]+" "{program} {VERSION}"')
            for option in ("--help", "--version", "--verbose", "--check-hotkeys", "--press",
                           "--print-bindings"):
                self.assertIn(option.replace("-", "\\-"), page, program)
            result = run(["groff", "-man", "-Tutf8", "-ww", "-z"],
                         input=page) if shutil.which("groff") else None
            if result is not None:
                self.assertEqual(result.stderr, "", program)


class InstalledTests(KeypadTest):
    """Installed with dpkg into an empty root; the programs run from there."""

    @classmethod
    def setUpClass(cls):
        cls.deb = build_package()
        cls.base = tempfile.mkdtemp(prefix="gd-deb-root-")
        cls.root = os.path.join(cls.base, "root")
        cls.admin = os.path.join(cls.base, "admin")
        os.makedirs(cls.root)
        os.makedirs(os.path.join(cls.admin, "updates"))
        os.makedirs(os.path.join(cls.admin, "info"))
        open(os.path.join(cls.admin, "status"), "w").close()
        # The empty root has none of the libraries, so its dependencies cannot be met there;
        # the programs run with the machine's own.
        cls.dpkg("--force-depends", "--install", cls.deb)
        cls.installed = True

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.base, ignore_errors=True)

    @classmethod
    def dpkg(cls, *args):
        argv = ["dpkg", f"--instdir={cls.root}", f"--admindir={cls.admin}",
                "--force-not-root", "--force-script-chrootless", *args]
        result = run(argv)
        if result.returncode != 0:
            raise AssertionError(f"{argv}: {result.stdout}\n{result.stderr}")
        return result.stdout

    def program(self, name):
        return os.path.join(self.root, "usr/bin", name)

    def test_version_and_help_from_the_installed_programs_without_a_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name in PROGRAMS:
            result = run([self.program(name), "--version"], env=env)
            self.assertEqual((result.returncode, result.stdout), (0, f"{name} {VERSION}\n"))
            result = run([self.program(name), "--help"], env=env)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.startswith(f"Usage: {name} [options]\n"))
            result = run([self.program(name), "--no-such-option"], env=env)
            self.assertEqual(result.returncode, 2)
            self.assertIn(f"Try '{name} --help'", result.stderr)

    def test_check_hotkeys_from_the_installed_programs(self):
        for name, count in (("glyphdeck", 16), ("harfpad", 12)):
            result = self.desk.run([self.program(name), "--check-hotkeys"], check=False)
            lines = result.splitlines()
            self.assertEqual(len(lines), count, result)
            self.assertTrue(all(line.endswith(": ok") for line in lines), result)

    def test_glyphdeck_types_the_installed_turkish_set(self):
        """Started from /usr/bin with no default.txt of the user's, it loads the installed
        Turkish set (its content box names the installed file): Ctrl+1 and Ctrl+Shift+2 type
        ç and Ğ, keys 1 and 4."""
        installed = re.escape(os.path.join(self.root, "usr/share/glyphdeck/default.txt"))
        keypad = self.start_glyphdeck(None, program=self.program("glyphdeck"),
                                      box_name=f"^{installed}$")
        received = self.type_into_new_target([(keypad, "ctrl+1"), (keypad, "ctrl+shift+2")])
        self.assertEqual(received, (TURKISH_KEYS[0] + TURKISH_KEYS[3]).encode())

    def test_negative_control_without_the_installed_set_there_is_none(self):
        """The same start with the installed default.txt moved away ends in the "not found"
        message: the set came from the installed file, not from elsewhere."""
        installed = os.path.join(self.root, "usr/share/glyphdeck/default.txt")
        os.rename(installed, installed + ".away")
        self.addCleanup(os.rename, installed + ".away", installed)
        self.start_glyphdeck(None, program=self.program("glyphdeck"), box_name="^error$")

    def test_harfpad_starts_from_the_installed_path(self):
        keypad = self.start_harfpad_at(self.program("harfpad"))
        received = self.type_into_new_target([(keypad, "super+s"), (keypad, "super+shift+i")])
        self.assertEqual(received, "şİ".encode())

    def start_harfpad_at(self, program):
        return self.desk.start_keypad(program, 12, "^TR$")


class RemovalTests(unittest.TestCase):
    def test_purge_leaves_the_root_empty(self):
        deb = build_package()
        base = tempfile.mkdtemp(prefix="gd-deb-purge-")
        self.addCleanup(shutil.rmtree, base, True)
        root, admin = os.path.join(base, "root"), os.path.join(base, "admin")
        for folder in (root, os.path.join(admin, "updates"), os.path.join(admin, "info")):
            os.makedirs(folder)
        open(os.path.join(admin, "status"), "w").close()
        dpkg = ["dpkg", f"--instdir={root}", f"--admindir={admin}", "--force-not-root",
                "--force-script-chrootless"]
        for args in (["--force-depends", "--install", deb], ["--purge", "glyphdeck"]):
            result = run(dpkg + args)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            if args[0] == "--force-depends":
                self.assertTrue(os.path.isfile(os.path.join(root, "usr/bin/glyphdeck")))
        left = [os.path.join(d, f) for d, _, files in os.walk(root) for f in files]
        self.assertEqual(left, [])
        status = run(["dpkg-query", f"--admindir={admin}", "-W", "glyphdeck"])
        self.assertNotEqual(status.returncode, 0, status.stdout)


if __name__ == "__main__":
    unittest.main()

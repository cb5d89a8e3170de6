"""The Debian package as a user gets it: in a bare root of each release it is for, made from
Debian's archive by scripts/bare-root.sh, installed with `apt-get install ./glyphdeck_….deb`
beside what the checks need; the programs run there (clean_root_checks.py: without a display,
then on an X desktop of the root's own); then removed with apt-get, every file of it gone.

The package built on Debian 12 is the one released for Debian 12, Debian 13 and the Ubuntu
releases that share their libraries, so a build on 12 is tried on both. A build on 13 (CI's run
there makes its own) is tried on 13, the newest release bare-root.sh knows: a package built
against newer libraries than a release has is not one to install there.

Needs root and mmdebstrap (scripts/setup.sh). The roots are made in GD_ROOTS_DIR and removed.

    GD_CPACK_CONFIG=build/CPackConfig.cmake GD_VERSION=1.2.3 python3 -m unittest test_clean_roots
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_debian_package  # noqa: E402
from test_debian_package import VERSION, build_package  # noqa: E402

BARE_ROOT = os.path.join(HERE, "../../scripts/bare-root.sh")
RELEASES = ("12", "13")
# The desktop of tests/e2e: Xvfb, openbox, a tray, xdotool and xprop, zenity as the target, and
# the accessibility stack that reads a key's name.
CHECKS_NEED = ("xvfb", "openbox", "trayer", "xdotool", "x11-utils", "zenity", "python3",
               "at-spi2-core", "gir1.2-atspi-2.0", "python3-gi", "dbus-daemon", "dbus-bin")
IN_ROOT = "/opt/glyphdeck-test"  # readable by apt's download user, unlike /root
# Seconds per step, each well inside ctest's timeout for the whole.
MAKE_TIMEOUT, INSTALL_TIMEOUT, CHECKS_TIMEOUT, STEP = 300, 600, 600, 120


def tearDownModule():
    test_debian_package.tearDownModule()


def host_release():
    with open("/etc/os-release", encoding="utf-8") as f:
        fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    return fields.get("VERSION_ID", "").strip('"')


@unittest.skipUnless(os.geteuid() == 0, "bare roots are made and entered as root")
class CleanRootTests(unittest.TestCase):
    def test_debian_12(self):
        self.install_run_and_remove("12")

    def test_debian_13(self):
        self.install_run_and_remove("13")

    def install_run_and_remove(self, release):
        built_on = host_release()
        if built_on in RELEASES and int(release) < int(built_on):
            self.skipTest(f"built on Debian {built_on}: a package for {built_on} and later")
        deb = build_package()
        base = tempfile.mkdtemp(prefix=f"gd-root-{release}-", dir=os.environ.get("GD_ROOTS_DIR"))
        self.addCleanup(shutil.rmtree, base, True)
        root = os.path.join(base, "root")
        took = {}

        started = time.monotonic()
        self.bare_root(["make", release, root], MAKE_TIMEOUT)
        took["root"] = time.monotonic() - started
        tests = root + IN_ROOT
        shutil.copytree(os.path.join(HERE, "../e2e"), os.path.join(tests, "e2e"),
                        ignore=shutil.ignore_patterns("*.cpp", "CMakeLists.txt", "__pycache__"))
        shutil.copy(os.path.join(HERE, "clean_root_checks.py"), tests)
        shutil.copy(deb, tests)
        package = f"{IN_ROOT}/{os.path.basename(deb)}"

        started = time.monotonic()
        self.inside(root, "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq; "
                    "apt-get install -y -qq --no-install-recommends "
                    + shlex.join([package, *CHECKS_NEED]), INSTALL_TIMEOUT)
        took["install"] = time.monotonic() - started
        self.assertEqual(self.inside(root, "dpkg-query -W -f='${Version} ${db:Status-Status}' "
                                     "glyphdeck"), f"{VERSION} installed")

        started = time.monotonic()
        self.inside(root, f"cd {IN_ROOT}; GD_VERSION={shlex.quote(VERSION)} GD_BIN_DIR=/usr/bin "
                    "PYTHONDONTWRITEBYTECODE=1 python3 -m unittest -v clean_root_checks",
                    CHECKS_TIMEOUT)
        took["checks"] = time.monotonic() - started

        self.inside(root, "DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq glyphdeck")
        self.assertNotEqual(self.inside(root, "dpkg-query -W -f='${db:Status-Status}' glyphdeck "
                                        "2>/dev/null || true"), "installed")
        files = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True,
                               timeout=STEP, check=True).stdout
        listed = subprocess.run(["tar", "-t"], input=files, capture_output=True, timeout=STEP,
                                check=True).stdout.decode().split()
        left = [p for p in listed if not p.endswith("/") and os.path.lexists(os.path.join(root, p))]
        self.assertEqual(left, [])
        self.assertEqual(self.inside(root, "command -v glyphdeck harfpad || true"), "")
        print(f"Debian {release}: " + ", ".join(f"{k} {v:.0f} s" for k, v in took.items()),
              file=sys.stderr)

    def bare_root(self, args, timeout):
        result = subprocess.run([BARE_ROOT, *args], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            self.fail(f"bare-root.sh {shlex.join(args)} failed ({result.returncode}):\n"
                      f"{result.stdout[-4000:]}\n{result.stderr[-8000:]}")
        return result.stdout.strip()

    def inside(self, root, script, timeout=STEP):
        return self.bare_root(["run", root, "bash", "-euo", "pipefail", "-c", script], timeout)


if __name__ == "__main__":
    unittest.main()

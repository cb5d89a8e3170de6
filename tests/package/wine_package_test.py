#!/usr/bin/env python3
"""The Windows release files under Wine, in the session of tests/win32/wine_session.sh.

    wine_package_test.py RUN_DIR WIN64_BIN_DIR command_line
    wine_package_test.py RUN_DIR WIN64_BIN_DIR installer

command_line: --version, --help and an unknown option of both x86_64 programs, their output
redirected as a console would get it.

installer: scripts/package-windows.sh makes the zips and the installers. The x86_64 installer
(the same script as the shipped 32-bit one, which this Wine cannot run) is installed silently
per user with glyphdeck set to start with Windows; the installed glyphdeck, started from an
empty folder, shows the Turkish set and types its first key; the silent uninstaller then removes
every file and registry entry it made, and leaves a file the user put into the folder alone.
The same once more per machine, with harfpad set to start.
"""
import os
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "win32"))
from wine_e2e import Failure, Session  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
VERSION = os.environ["GD_VERSION"]
PROGRAMS = ("glyphdeck", "harfpad")
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glyphdeck"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def expect(condition, what):
    if not condition:
        raise Failure(what)


def run_wine(s, argv, timeout=120, **kwargs):
    return subprocess.run([s.wine, *argv], env=s.env, cwd=s.work, timeout=timeout,
                          capture_output=True, **kwargs)


def command_line(s):
    for name in PROGRAMS:
        version = run_wine(s, [s.exe(name), "--version"])
        expect((version.returncode, version.stdout) == (0, f"{name} {VERSION}\r\n".encode()),
               f"{name} --version: {version.returncode} {version.stdout!r}")
        shown = run_wine(s, [s.exe(name), "--help"])
        expect(shown.returncode == 0 and shown.stdout.startswith(
            f"Usage: {name} [options]\r\n".encode()), f"{name} --help: {shown!r}")
        expect(b"--check-hotkeys" in shown.stdout, f"{name} --help lists --check-hotkeys")
        refused = run_wine(s, [s.exe(name), "--frobnicate"])
        expected = (f"{name}: unknown option '--frobnicate'\r\n"
                    f"Try '{name} --help' for more information.\r\n").encode()
        expect((refused.returncode, refused.stderr) == (2, expected),
               f"{name} --frobnicate: {refused.returncode} {refused.stderr!r}")


def snapshot(prefix):
    """Every file of the prefix's C: drive but the temporary folders and Wine's own registry."""
    drive = prefix / "drive_c"
    files = set()
    for folder, _, names in os.walk(drive):
        relative = Path(folder).relative_to(drive)
        if "Temp" in relative.parts:
            continue
        files.update(str(relative / n) for n in names)
    return files


def reg_value(s, key, name):
    """The value's data, or None when the key or value is not there."""
    result = run_wine(s, ["reg", "query", key, "/v", name])
    if result.returncode != 0:
        return None
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2].strip()
    return ""


def check_zips(dist):
    for arch in ("x86", "x64"):
        name = f"glyphdeck-{VERSION}-windows-{arch}"
        with zipfile.ZipFile(dist / f"{name}.zip") as archive:
            names = set(archive.namelist())
            languages = sorted(p.name for p in (ROOT / "data" / "languages").glob("*.txt"))
            expected = {f"{name}/{f}" for f in ("glyphdeck.exe", "harfpad.exe", "default.txt",
                                                 "README.txt")}
            expected |= {f"{name}/languages/{f}" for f in languages}
            expect(expected <= names, f"{name}.zip lacks {sorted(expected - names)}")
            default = archive.read(f"{name}/default.txt")
            expect(default == (ROOT / "data/languages/turkish.txt").read_bytes(),
                   f"{name}.zip: default.txt is not the Turkish set")
            machine = archive.read(f"{name}/glyphdeck.exe")
            offset = int.from_bytes(machine[0x3C:0x40], "little")
            kind = int.from_bytes(machine[offset + 4:offset + 6], "little")
            expect(kind == {"x86": 0x14C, "x64": 0x8664}[arch], f"{name}: machine {kind:#x}")


def installed_glyphdeck_types_turkish(s, folder, windows_folder):
    work = Path(tempfile.mkdtemp(dir=s.work))  # empty: no default.txt of its own
    s.start_target()
    log = open(s.work / "installed-glyphdeck.log", "wb")
    process = subprocess.Popen([s.wine, str(folder / "glyphdeck.exe"), "--verbose"], env=s.env,
                               stdout=log, stderr=subprocess.STDOUT, cwd=work)
    s.started.append(process)
    # The content box, titled with the file it loaded, comes before the window.
    def loaded_box():
        for line in s.probe("list")[1].splitlines():
            title = line.split('"')[1] if line.count('"') >= 2 else ""
            if " shown " in line and title.startswith(windows_folder) \
                    and title.endswith("default.txt"):
                return title
        return None
    s.wait_until(loaded_box, "the content box of the installed default.txt")
    box = loaded_box()
    texts = s.probe("texts", box)[1]
    expect("Türkçe - Turkish" in texts and "ş" in texts, f"the content box shows {texts!r}")
    s.click(box, "OK")
    s.wait_for_trace("installed-glyphdeck.log", "ready")
    s.window_of("GDC")
    s.focus_target()
    s.press("ctrl+1")
    s.expect_received("ç")
    s.close("GDC", process)


# The Start Menu entries, and whether each starts its program with --type-directly.
START_MENU = {"Glyphdeck.lnk": False, "Harfpad.lnk": False,
              "Glyphdeck (type directly).lnk": True, "Harfpad (type directly).lnk": True}


def install_and_remove(s, setup, mode, autostart, folder_end, hive, run_glyphdeck):
    """Installs silently in `mode` with one program set to start with Windows, checks what
    arrived (files by name, Start Menu, registry in `hive`), optionally runs glyphdeck, then
    uninstalls silently and checks that only a file of the user's is left."""
    prefix = Path(s.env["WINEPREFIX"])
    uninstall_key = UNINSTALL_KEY.replace("HKCU", hive)
    run_key = RUN_KEY.replace("HKCU", hive)
    before = snapshot(prefix)
    result = run_wine(s, [str(setup), "/S", f"/{mode}", f"/Autostart{autostart}"], timeout=300)
    expect(result.returncode == 0, f"setup /S /{mode}: {result.returncode} {result.stderr!r}")

    added = snapshot(prefix) - before
    programs = [Path(f) for f in added if f.endswith("glyphdeck.exe")]
    expect(len(programs) == 1, f"installed files: {sorted(added)}")
    folder_rel = programs[0].parent
    expect(folder_rel.parts[-len(folder_end):] == folder_end,
           f"{mode}: installed into {folder_rel}")
    expected = {str(folder_rel / f) for f in ("glyphdeck.exe", "harfpad.exe", "default.txt",
                                              "README.txt", "uninstall.exe")}
    expected |= {str(folder_rel / "languages" / p.name)
                 for p in (ROOT / "data/languages").glob("*.txt")}
    shortcuts = {f for f in added if "Start Menu" in f}
    expect({Path(f).name for f in shortcuts} == set(START_MENU),
           f"Start Menu entries: {sorted(shortcuts)}")
    typed = "--type-directly".encode("utf-16-le")
    for shortcut in shortcuts:
        wanted = START_MENU[Path(shortcut).name]
        expect((typed in (prefix / "drive_c" / shortcut).read_bytes()) == wanted,
               f"{shortcut} {'lacks' if wanted else 'has'} --type-directly")
    expect(added - shortcuts == expected, f"installed {sorted(added - shortcuts)}")

    folder = prefix / "drive_c" / folder_rel
    windows_folder = "C:\\" + str(folder_rel).replace("/", "\\")
    other = "Harfpad" if autostart == "Glyphdeck" else "Glyphdeck"
    expect(reg_value(s, run_key, autostart) == f'"{windows_folder}\\{autostart.lower()}.exe"',
           f"start with Windows: {reg_value(s, run_key, autostart)!r}")
    expect(reg_value(s, run_key, other) is None, f"{other} was not asked to start")
    expect(reg_value(s, uninstall_key, "DisplayVersion") == VERSION, "the uninstall entry")

    if run_glyphdeck:
        installed_glyphdeck_types_turkish(s, folder, windows_folder)

    mine = folder / "my-own-set.txt"
    mine.write_bytes(b"Mine\r\n\xc3\xa6\r\n")
    # The uninstaller copies itself to the temporary folder and goes on from there.
    result = run_wine(s, [str(folder / "uninstall.exe"), "/S", f"/{mode}"], timeout=300)
    expect(result.returncode == 0, f"uninstall /S: {result.returncode}")
    remaining = {str(folder_rel / "my-own-set.txt")}
    s.wait_until(lambda: snapshot(prefix) - before == remaining,
                 f"only the user's file left: {sorted(snapshot(prefix) - before)}", timeout=120)
    expect(before - snapshot(prefix) == set(), "the uninstaller removed a file it had not made")
    for key, name in ((run_key, autostart), (uninstall_key, "DisplayName")):
        expect(reg_value(s, key, name) is None, f"{key} {name} left behind")
    mine.unlink()
    folder.rmdir()


def installer(s):
    dist = s.work / "dist"
    made = subprocess.run([str(ROOT / "scripts/package-windows.sh"), str(dist), "x86", "x64"],
                          capture_output=True, text=True, timeout=600)
    expect(made.returncode == 0, f"package-windows.sh: {made.stdout}\n{made.stderr}")
    check_zips(dist)
    expect((dist / f"glyphdeck-{VERSION}-setup.exe").is_file(), "no 32-bit installer")
    setup = dist / f"glyphdeck-{VERSION}-windows-x64-setup.exe"
    install_and_remove(s, setup, "CurrentUser", "Glyphdeck", ("Local", "Programs", "Glyphdeck"),
                       "HKCU", run_glyphdeck=True)
    install_and_remove(s, setup, "AllUsers", "Harfpad", ("Program Files", "Glyphdeck"), "HKLM",
                       run_glyphdeck=False)


CASES = {"command_line": command_line, "installer": installer}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        print(f"usage: {sys.argv[0]} RUN_DIR WIN64_BIN_DIR {'|'.join(CASES)}", file=sys.stderr)
        return 2
    session = Session(*sys.argv[1:])
    try:
        CASES[sys.argv[3]](session)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        for log in sorted(session.work.glob("*.log")):
            print(f"--- {log.name}\n{log.read_text(errors='replace')}", file=sys.stderr)
        return 1
    finally:
        session.stop_all()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

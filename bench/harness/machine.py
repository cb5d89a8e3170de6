"""What the bench ran on, and the sizes of the Windows builds."""
import datetime
import os
import platform
import subprocess


def _first(path, key, separator=":"):
    try:
        with open(path) as f:
            for line in f:
                if line.split(separator)[0].strip() == key:
                    return line.split(separator, 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def package_version(name):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True,
                              text=True, timeout=10).stdout.strip() or "unknown"
    except (OSError, subprocess.TimeoutExpired):
        return "unknown"


def describe():
    memory_kib = int(_first("/proc/meminfo", "MemTotal").split()[0] or 0)
    return {
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "cpu": _first("/proc/cpuinfo", "model name"),
        "cores": os.cpu_count(),
        "memory_gib": round(memory_kib / 1024 / 1024, 1),
        "os": _first("/etc/os-release", "PRETTY_NAME", "=").strip('"'),
        "kernel": platform.release(),
        "qt": package_version("libqt6core6"),
        "xvfb": package_version("xvfb"),
        "load": round(os.getloadavg()[1], 1),
    }


PROGRAMS = ("harfpad.exe", "glyphdeck.exe")


def windows_builds(repo):
    """{build folder: {program: bytes, or None when not built}}."""
    builds = {}
    for folder in ("build-win32", "build-win64"):
        builds[folder] = {}
        for name in PROGRAMS:
            path = os.path.join(repo, folder, "bin", name)
            builds[folder][name] = os.path.getsize(path) if os.path.isfile(path) else None
    return builds

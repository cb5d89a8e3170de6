"""xfce4-panel as the desktop's tray host: its tray plugin is a StatusNotifierWatcher and
host on a session bus of the test's own, with xfconfd holding a panel made of that plugin
alone (seeded, so the panel asks nothing on its first start)."""

import os
import re
import subprocess

from desktop import wait_until
from session_bus import start_session_bus

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"

PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def bus_call(desktop, destination, path, method, *args):
    return desktop.run(["dbus-send", "--session", "--print-reply", f"--dest={destination}",
                        path, method, *args], check=False)


def statusnotifier_items(desktop):
    """The items the watcher knows, as "bus-name/path"."""
    out = bus_call(desktop, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                   "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                   "string:RegisteredStatusNotifierItems")
    return [line.split('"')[1] for line in out.splitlines() if line.strip().startswith("string")]


def start_xfce_panel(desktop):
    """Starts the bus, xfconfd and the panel; returns the panel's window once the watcher is
    on the bus, so that programs started from then on take the StatusNotifier path."""
    start_session_bus(desktop)
    config = os.path.join(desktop.runtime_dir.name, "config")
    channels = os.path.join(config, "xfce4", "xfconf", "xfce-perchannel-xml")
    os.makedirs(channels)
    with open(os.path.join(channels, "xfce4-panel.xml"), "w", encoding="utf-8") as f:
        f.write(PANEL_CONFIG)
    desktop.env["XDG_CONFIG_HOME"] = config
    desktop.env["HOME"] = desktop.runtime_dir.name
    desktop.spawn("xfconfd", [XFCONFD])
    desktop.panel = desktop.spawn("xfce4-panel", ["xfce4-panel"])
    window = desktop.find_window(classname="^Xfce4-panel$")
    wait_until(lambda: "org.kde.StatusNotifierWatcher" in bus_call(
        desktop, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"),
        what="the panel's StatusNotifierWatcher")
    return window


def drawn_box(desktop, x, y, width, height):
    """(x, y, width, height) of what is drawn in the rectangle of the screen, read from a
    screenshot (the rectangle trimmed of its border colour); None when it is all one colour."""
    out = subprocess.run(["import", "-display", desktop.display, "-window", "root", "-crop",
                          f"{width}x{height}+{x}+{y}", "+repage", "-trim", "info:"],
                         env=desktop.env, capture_output=True, timeout=30).stdout.decode()
    # "PS 14x16 200x30+6+7 ...": the size of what is drawn, then its place in the rectangle.
    m = re.search(r" (\d+)x(\d+) \d+x\d+\+(\d+)\+(\d+) ", out)
    if not m:
        return None
    w, h, left, top = map(int, m.groups())
    return (x + left, y + top, w, h) if w > 4 and h > 4 else None


def drawn_icon_centre(desktop, panel):
    """Centre of the icon, relative to the panel: the tray is the panel's only plugin, so its
    first icon is the first thing drawn at the panel's start."""
    px, py, _, ph = desktop.geometry(panel)

    def icon():
        box = drawn_box(desktop, px, py + 1, 200, ph - 2)  # a line of border above and below
        return box if box and box[2] < 100 else None

    x, y, w, h = wait_until(icon, what="the icon to be drawn on the panel")
    return x - px + w // 2, y - py + h // 2


def drawn_menu(desktop, panel):
    """Where a menu the panel opened under its start is drawn, or None (the screen under the
    panel is bare)."""
    px, py, _, ph = desktop.geometry(panel)
    return drawn_box(desktop, px, py + ph, 300, 200)

"""A D-Bus session bus of the test desktop's own: it reads no service files, so nothing is
started behind the test's back, and it is stopped with the desktop like every other process."""

import os

from desktop import wait_until

SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">{users}
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def session_bus_config(address, other_users=False):
    """The bus's configuration; other_users lets programs run as other users connect too."""
    users = '\n    <allow user="*"/>' if other_users else ""
    return SESSION_BUS_CONFIG.format(address=address, users=users)


def start_session_bus(desktop):
    """Starts the bus; every program the desktop starts from then on finds it."""
    folder = desktop.runtime_dir.name
    socket = os.path.join(folder, "session-bus")
    config = os.path.join(folder, "session-bus.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(session_bus_config(f"unix:path={socket}"))
    desktop.spawn("dbus-daemon", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                  "--nopidfile"])
    wait_until(lambda: os.path.exists(socket), what="the session bus")
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"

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
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_session_bus(desktop):
    """Starts the bus; every program the desktop starts from then on finds it."""
    folder = desktop.runtime_dir.name
    socket = os.path.join(folder, "session-bus")
    config = os.path.join(folder, "session-bus.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(SESSION_BUS_CONFIG.format(address=f"unix:path={socket}"))
    desktop.spawn("dbus-daemon", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                  "--nopidfile"])
    wait_until(lambda: os.path.exists(socket), what="the session bus")
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"

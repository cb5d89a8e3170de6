"""Prints what screen readers see of the running applications, as one JSON document: for each
application its name, process id and accessible objects in document order, each with its role
(AT-SPI's role number: the names libatspi gives roles change, Debian 13's calls a "push button"
a "button"), name, description and depth. Run by Debian's own python3, which has the AT-SPI bindings
(python3-gi, gir1.2-atspi-2.0).

    /usr/bin/python3 atspi_tree.py [process id ...]
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_DEPTH = 12


def objects(accessible, depth=0):
    try:
        yield {"role": int(accessible.get_role()), "name": accessible.get_name() or "",
               "description": accessible.get_description() or "", "depth": depth}
        count = accessible.get_child_count()
    except gi.repository.GLib.Error:
        return  # gone while we looked
    if depth < MAX_DEPTH:
        for i in range(count):
            child = accessible.get_child_at_index(i)
            if child is not None:
                yield from objects(child, depth + 1)


def main(pids):
    desktop = Atspi.get_desktop(0)
    applications = []
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is None:
            continue
        pid = application.get_process_id()
        if pids and pid not in pids:
            continue
        applications.append({"name": application.get_name(), "pid": pid,
                             "objects": list(objects(application))})
    json.dump(applications, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main({int(arg) for arg in sys.argv[1:]})

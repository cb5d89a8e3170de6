"""The clipboard manager whose history file shows what it kept: parcellite where the release has
it (Debian 12), else its fork clipit (Debian 13 has no parcellite). Both keep the texts they
copied in XDG_DATA_HOME/<name>/history.

Debian puts a script of clipit's name in front of the program, which is then clipit.real: on
Debian 13 the script only says that clipit is deprecated (and turns it off for the user), on
Debian 12 it starts diodon instead."""

import os
import shutil

NAMES = ("parcellite", "clipit")
# With no settings file yet, clipit asks whether to save its history (the box's default is No).
FIRST_RUN_QUESTION = {"clipit": ("clipitrc", "^Save history$")}


def _is_script(path):
    with open(path, "rb") as f:
        return f.read(2) == b"#!"


def program(manager):
    """The manager's own executable, not a script in front of it; None when it is missing."""
    for candidate in (f"{manager}.real", manager):
        path = shutil.which(candidate)
        if path and not _is_script(path):
            return path
    return None


def name():
    """The first of NAMES that is installed; None when neither is."""
    return next((n for n in NAMES if program(n)), None)


def history_path(manager, data_home):
    return os.path.join(data_home, manager, "history")


def start(desktop, manager, home):
    """Starts the manager as a user's session does, without a tray icon to show, with its
    settings and history in home; a first run's question is answered so that it keeps its
    history. Gives the process and the path of its history file."""
    data, config = os.path.join(home, "data"), os.path.join(home, "config")
    process = desktop.spawn(manager, [program(manager), "--no-icon"],
                            extra_env={"HOME": home, "XDG_DATA_HOME": data,
                                       "XDG_CONFIG_HOME": config})
    settings, question = FIRST_RUN_QUESTION.get(manager, (None, None))
    if question and not os.path.exists(os.path.join(config, manager, settings)):
        desktop.press_until_closed(desktop.find_window(pid=process.pid, name=question), "alt+y")
    return process, history_path(manager, data)

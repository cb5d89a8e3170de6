"""The clipboard manager whose history file shows what it kept: parcellite where the release has
it (Debian 12), else its fork clipit (Debian 13 has no parcellite; Debian 12's clipit is a script
that starts diodon instead). Both keep the texts they copied in XDG_DATA_HOME/<name>/history."""

import os
import shutil

NAMES = ("parcellite", "clipit")


def name():
    """The first of NAMES that is installed; None when neither is."""
    return next((n for n in NAMES if shutil.which(n)), None)


def argv(manager):
    # As a user's session starts it, without a tray icon to show.
    return [manager, "--no-icon"]


def history_path(manager, data_home):
    return os.path.join(data_home, manager, "history")

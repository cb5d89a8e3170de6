"""Runs inside a terminal emulator: puts the terminal in raw mode and appends every byte it reads
to the file named first, so that a test sees exactly what a paste typed, control bytes included.
Writes the second file once it is ready to read."""

import os
import sys
import termios
import tty

out, ready = sys.argv[1], sys.argv[2]
saved = termios.tcgetattr(0)
tty.setraw(0)
try:
    with open(ready, "w") as f:
        f.write("ready")
    with open(out, "ab", buffering=0) as f:
        while True:
            data = os.read(0, 1024)
            if not data:
                break
            f.write(data)
finally:
    termios.tcsetattr(0, termios.TCSADRAIN, saved)

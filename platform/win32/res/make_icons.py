#!/usr/bin/env python3
"""Writes the programs' icons (16-colour .ico files) from the pixel drawings below.

Run it after changing a drawing; the .ico files are checked in beside it.
Each character is one pixel: a hex digit is a colour of the standard 16-colour palette,
'.' is transparent.
"""
import struct
from pathlib import Path

PALETTE = [  # the standard 16-colour palette, as (R, G, B)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# glyphdeck: the 4 x 4 keypad, one key lit.
GLYPHDECK_16 = """
4444444444444444
4ff7ff7ff7ff7ff4
4f78f78f78f78f84
4788788788788784
4ff7ff7bb7ff7ff4
4f78f78be8f78f84
4788788bb8788784
4ff7ff7ff7ff7ff4
4f78f78f78f78f84
4788788788788784
4ff7ff7ff7ff7ff4
4f78f78f78f78f84
4788788788788784
4444444444444444
4444444444444444
................
"""

# harfpad: a key cap carrying a C with a cedilla.
HARFPAD_32 = """
................................
................................
...888888888888888888888888888..
..8ffffffffffffffffffffffffff78.
..8ff777777777777777777777777780
..8f7777777777777777777777777780
..8f7777777777444444777777777780
..8f7777777744444444447777777780
..8f7777777444477774444777777780
..8f7777774444777777444477777780
..8f7777744447777777744447777780
..8f7777744477777777774447777780
..8f7777444477777777777777777780
..8f7777444777777777777777777780
..8f7777444777777777777777777780
..8f7777444777777777777777777780
..8f7777444777777777777777777780
..8f7777444777777777777777777780
..8f7777444477777777777777777780
..8f7777744477777777774447777780
..8f7777744447777777744447777780
..8f7777774444777777444477777780
..8f7777777444477774444777777780
..8f7777777744444444447777777780
..8f7777777777444444777777777780
..8f7777777777774477777777777780
..8f7777777777777447777777777780
..8f7777777777744447777777777780
..8f7777777777777777777777777780
..87777777777777777777777777778.
...000000000000000000000000000..
................................
"""

# harfpad's window: the same key cap, small.
HARFPAD_16 = """
................
.88888888888888.
8ff7777777777778
8f77774444777780
8f77744774477780
8f77447777447780
8f77447777777780
8f77447777777780
8f77447777447780
8f77744774477780
8f77774444777780
8f77777447777780
8f77774477777780
8777777777777778
.00000000000000.
................
"""


def rows_of(drawing):
    rows = [line for line in drawing.strip("\n").split("\n")]
    size = len(rows)
    assert all(len(r) == size for r in rows), "a drawing must be square"
    return rows


def image_entry(drawing):
    rows = rows_of(drawing)
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colour_stride = ((size * 4 + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    colours = b""
    mask = b""
    for row in reversed(rows):  # bottom-up
        pixels = [0 if c == "." else int(c, 16) for c in row]
        packed = bytes((pixels[i] << 4) | pixels[i + 1] for i in range(0, size, 2))
        colours += packed.ljust(colour_stride, b"\0")
        bits = 0
        for c in row:
            bits = (bits << 1) | (1 if c == "." else 0)
        bits <<= mask_stride * 8 - size
        mask += bits.to_bytes(mask_stride, "big")
    return size, header + palette + colours + mask


def write_icon(path, drawings):
    images = [image_entry(d) for d in drawings]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    data = b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
        data += image
    Path(path).write_bytes(directory + entries + data)


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    write_icon(here / "glyphdeck.ico", [GLYPHDECK_16])
    write_icon(here / "harfpad.ico", [HARFPAD_32])
    write_icon(here / "harfpad-window.ico", [HARFPAD_16])

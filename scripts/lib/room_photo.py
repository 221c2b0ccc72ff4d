#!/usr/bin/env python3
"""Checks a photograph of the game's window (an xwd dump) showing the room view at heading 1
from the middle of the grid: ceiling, wall and floor colours at points of the 640 x 350 frame,
found through the 4:3 letterbox of the window's size, and black bars beside or above the
picture where the window is wider or taller than 4:3.

Usage: room_photo.py PHOTO.xwd WIDTH HEIGHT   (the window size the photograph must have)
Prints what is wrong, on one line, and exits with 1; prints nothing and exits with 0 when all
is well."""
import struct
import sys

photo, want_width, want_height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(photo, "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height = h[0], h[4], h[5]
byte_order, bits_per_pixel, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
masks = h[14:17]
if bits_per_pixel != 32:
    sys.exit("unexpected %d bits per pixel" % bits_per_pixel)
image = data[header_size + 12 * ncolors:]


def pixel(wx, wy):
    (p,) = struct.unpack("<I" if byte_order == 0 else ">I",
                         image[wy * bytes_per_line + wx * 4:][:4])

    def part(mask):
        shift = (mask & -mask).bit_length() - 1
        return (p & mask) >> shift
    return tuple(part(m) for m in masks)


# The largest 4:3 rectangle centred in the window.
if width * 3 > height * 4:
    box_h, box_w = height, (height * 4 + 1) // 3
else:
    box_w, box_h = width, (width * 3 + 2) // 4
box_x, box_y = (width - box_w) // 2, (height - box_h) // 2


def shown(x, y):
    # The window pixel at the centre of frame pixel (x, y).
    return pixel(box_x + int((x + 0.5) * box_w / 640), box_y + int((y + 0.5) * box_h / 350))


CEILING, WALL, FLOOR, BAR = (85, 85, 255), (170, 170, 85), (85, 255, 85), (0, 0, 0)
expected = {
    (320, 60): CEILING, (20, 30): CEILING, (620, 100): CEILING,
    (320, 175): WALL, (40, 150): WALL, (600, 200): WALL,
    (320, 290): FLOOR, (20, 330): FLOOR, (620, 250): FLOOR,
}
wrong = ["%s shows %s, not %s" % (pt, shown(*pt), rgb) for pt, rgb in expected.items()
         if shown(*pt) != rgb]
bars = []
if box_x > 0:
    bars += [(box_x // 2, height // 2), (width - 1 - box_x // 2, height // 2)]
if box_y > 0:
    bars += [(width // 2, box_y // 2), (width // 2, height - 1 - box_y // 2)]
wrong += ["the bar at %s shows %s" % (pt, pixel(*pt)) for pt in bars if pixel(*pt) != BAR]
if (width, height) != (want_width, want_height):
    wrong.insert(0, "the window is %dx%d, not %dx%d" % (width, height, want_width, want_height))
if wrong:
    print("; ".join(wrong))
    sys.exit(1)

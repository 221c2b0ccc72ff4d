#!/usr/bin/env python3
"""Makes the program's icons from a shot of its own screen: a square cut from a 640 x 350
headless shot (an indexed PNG), shown as the screen shows it (pixels taller than wide), scaled
to each icon size and written as RGB PNGs.

Run by hand when the picture should change, and commit what it writes:

    build/vornham --headless --keys '<Enter><Left><Left><Left><shot:/tmp/corner.png>'
    tools/make_icon.py /tmp/corner.png data/icons

(Three turns to the left put the corner of the room in the middle of the view.)

Needs only Python 3 and its zlib.
"""

import argparse
import struct
import sys
import zlib
from pathlib import Path

# The 640 x 350 screen fills a 4:3 display, so each pixel is 480/350 times as tall as wide.
DISPLAY_ASPECT = 480 / 350
# Points averaged along each side of an icon pixel.
SAMPLES = 6


def chunks(data):
    """The (type, body) chunks of a PNG file."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        yield kind, data[at + 8 : at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfiltered(raw, stride, height):
    """The scanlines of a PNG image with their filters undone (one byte per pixel or less)."""
    rows, prior = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = line[i - 1] if i else 0
            up, corner = prior[i], prior[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 255
        rows.append(line)
        prior = line
    return rows


def read_indexed(path):
    """(width, height, rows of RGB triples) of an indexed PNG."""
    header, palette, compressed = None, None, b""
    for kind, body in chunks(Path(path).read_bytes()):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i : i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if colour != 3 or interlace != 0 or depth not in (1, 2, 4, 8):
        raise ValueError("expected a plain indexed PNG, as the headless shots are")
    stride = (width * depth + 7) // 8
    rows = unfiltered(zlib.decompress(compressed), stride, height)
    per_byte, mask = 8 // depth, (1 << depth) - 1
    pixels = []
    for line in rows:
        indices = [(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width)]
        pixels.append([palette[i] for i in indices])
    return width, height, pixels


def square_icon(pixels, width, height, size, centre_x, rows):
    """A size x size picture of the square of the display around centre_x spanning `rows`
    screen rows from the top, each icon pixel the mean of SAMPLES x SAMPLES points."""
    span_y = rows
    span_x = rows * DISPLAY_ASPECT
    left = min(max(centre_x - span_x / 2, 0), width - span_x)
    icon = []
    for j in range(size):
        line = []
        for i in range(size):
            total = [0, 0, 0]
            for sj in range(SAMPLES):
                y = int((j + (sj + 0.5) / SAMPLES) * span_y / size)
                for si in range(SAMPLES):
                    x = int(left + (i + (si + 0.5) / SAMPLES) * span_x / size)
                    for c, v in enumerate(pixels[min(y, height - 1)][min(x, width - 1)]):
                        total[c] += v
            line.append(tuple(round(t / SAMPLES**2) for t in total))
        icon.append(line)
    return icon


def write_rgb(path, icon):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    size = len(icon)
    raw = b"".join(b"\x00" + bytes(v for rgb in line for v in rgb) for line in icon)
    data = (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )
    Path(path).write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("shot", help="a headless shot of the screen (indexed PNG)")
    parser.add_argument("outdir", help="where vornham-SIZE.png are written")
    parser.add_argument("--sizes", default="64,128,256", help="icon sizes (default: 64,128,256)")
    parser.add_argument("--centre-x", type=float, default=320, help="screen column the square is centred on")
    parser.add_argument("--rows", type=float, default=350, help="screen rows the square spans from the top")
    args = parser.parse_args()
    width, height, pixels = read_indexed(args.shot)
    rows = min(args.rows, height)
    out = Path(args.outdir)
    out.mkdir(parents=True, exist_ok=True)
    for size in (int(s) for s in args.sizes.split(",")):
        write_rgb(out / f"vornham-{size}.png", square_icon(pixels, width, height, size, args.centre_x, rows))
        print(out / f"vornham-{size}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())

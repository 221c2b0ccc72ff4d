#!/usr/bin/env python3
"""Says whether a shot saved at 4:3 is the picture of a raw shot: exits 0 when SHAPED is an
8-bit RGB PNG of 1400 x 1050 whose rows come in threes, each three the same, and whose middle
of every raster pixel (the file column (2x + 1) * 1400 / 1280 of raster column x) has the
colour that the raw 640 x 350 indexed PNG RAW gives that pixel; else prints why and exits 1.
Usage: shaped_shot.py SHAPED RAW"""
import struct
import sys
import zlib


def chunks(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, found = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        found.setdefault(kind.decode("latin-1"), []).append(data[at + 8:at + 8 + length])
        at += 12 + length
    return found


def rows(found, stride, height, step):
    """The rows without their filters (None, Sub and Up), `step` bytes a pixel."""
    raw = zlib.decompress(b"".join(found["IDAT"]))
    out, above = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            if kind == 1 and i >= step:
                line[i] = (line[i] + line[i - step]) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + above[i]) & 0xFF
            elif kind not in (0, 1, 2):
                sys.exit(f"filter {kind} is not one the writer uses")
        out.append(bytes(line))
        above = line
    return out


def main():
    shaped_path, raw_path = sys.argv[1:3]
    shaped, raw = chunks(shaped_path), chunks(raw_path)
    width, height, depth, colour = struct.unpack(">IIBB", shaped["IHDR"][0][:10])
    if (width, height, depth, colour) != (1400, 1050, 8, 2):
        print(f"{shaped_path} is {width} x {height}, depth {depth}, colour type {colour}")
        sys.exit(1)
    picture = rows(shaped, 3 * width, height, 3)
    palette = raw["PLTE"][0]
    indexed = rows(raw, 320, 350, 1)
    for y in range(350):
        if not picture[3 * y] == picture[3 * y + 1] == picture[3 * y + 2]:
            print(f"the rows of raster row {y} differ")
            sys.exit(1)
        for x in range(640):
            index = indexed[y][x // 2] >> (4 if x % 2 == 0 else 0) & 15
            across = (2 * x + 1) * width // 1280
            if picture[3 * y][3 * across:3 * across + 3] != palette[3 * index:3 * index + 3]:
                print(f"raster pixel {x}, {y} is not its colour")
                sys.exit(1)
    print("the 4:3 picture of the raw shot")


main()

#!/usr/bin/env python3
"""Writes platform/font_table.cpp, the 8 x 14 glyphs of code page 437, from the VGA14 console
fonts of Debian's console-setup-linux package. Run by hand; the build only compiles the result.

    python3 tools/make_font_table.py [--fonts DIR] [--output FILE]

Each code is mapped to its Unicode character (codes 0-31 and 127 to the pictures the display
adapter shows for them) and its glyph is looked up through the font's Unicode table. Uni2-VGA14
is the main source. It collapses the double-line box drawing onto the single-line glyphs, shows
the picture of code 30/31 as the arrow of 24/25 and has a blank pilcrow, so those codes come
from sibling VGA14 fonts of the same package that draw them in the same grid; the few
characters none of them has are drawn here by hand. The script checks these claims against the
fonts and stops when one no longer holds.
"""

import argparse
import gzip
import struct
import subprocess
import sys
from pathlib import Path

GLYPH_HEIGHT = 14
PRIMARY = "Uni2-VGA14"

# The pictures of the codes below 32; code 0 is shown blank.
PICTURES_BELOW_32 = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
PICTURE_127 = "⌂"
# Codes shown blank: their glyph is the space's in every font, which is not an alias.
BLANK_CODES = {0, 32, 255}

FULL_CYR_SLAV = "FullCyrSlav-VGA14"
FULL_GREEK = "FullGreek-VGA14"
CYR_KOI = "CyrKoi-VGA14"
# Codes whose glyph in the main font is blank or shared with another code, and the font that
# draws them properly. FullCyrSlav has the double lines in the main font's grid (verticals in
# columns 2-3 and 5-6, horizontals in rows 5 and 7 around the single line's row 7); the mixed
# forms it lacks come from FullGreek, whose mixed forms use the same grid.
BORROWED = {
    20: CYR_KOI,  # ¶
    30: FULL_CYR_SLAV,  # ▲
    31: FULL_CYR_SLAV,  # ▼
    **{code: FULL_CYR_SLAV for code in (181, 185, 186, 187, 188, 190, 198, 199, 200, 201, 202,
                                        203, 204, 205, 206, 207, 208, 211, 212, 213, 216)},
    **{code: FULL_GREEK for code in (182, 183, 184, 189, 209, 210, 214, 215)},
}

# Characters no VGA14 font of the package has (some map them to unrelated glyphs, such as a
# copyright sign for the superscript n), drawn in the main font's proportions: capitals in
# rows 2-11, small letters from row 5, the superscript two in rows 1-6.
HAND_DRAWN = {
    16: [  # ►, the mirror of ◄
        "........", "#.......", "##......", "###.....", "####....", "#####...", "#######.",
        "#####...", "####....", "###.....", "##......", "#.......", "........", "........"],
    17: [  # ◄
        "........", "......#.", ".....##.", "....###.", "...####.", "..#####.", "#######.",
        "..#####.", "...####.", "....###.", ".....##.", "......#.", "........", "........"],
    158: [  # ₧, a capital P with a small t and s run together
        "........", "........", "#####...", "##..##..", "##..##..", "#####...", "##...#..",
        "##..##..", "##.####.", "##..##..", "##..##..", "##...##.", "........", "........"],
    169: [  # ⌐, the mirror of ¬
        "........", "........", "........", "........", "........", "........", "........",
        "#######.", "##......", "##......", "##......", "........", "........", "........"],
    236: [  # ∞
        "........", "........", "........", "........", "........", ".######.", "##.##.##",
        "##.##.##", "##.##.##", ".######.", "........", "........", "........", "........"],
    239: [  # ∩
        "........", "........", "........", ".#####..", "##...##.", "##...##.", "##...##.",
        "##...##.", "##...##.", "##...##.", "##...##.", "........", "........", "........"],
    240: [  # ≡
        "........", "........", "........", "........", "#######.", "........", "........",
        "#######.", "........", "........", "#######.", "........", "........", "........"],
    252: [  # ⁿ
        "........", "##.##...", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##..",
        "........", "........", "........", "........", "........", "........", "........"],
}


def character_of(code):
    """The Unicode character the display adapter shows for a code page 437 code."""
    if code < 32:
        return PICTURES_BELOW_32[code]
    if code == 127:
        return PICTURE_127
    return bytes([code]).decode("cp437")


class PsfFont:
    """A PSF1 console font: its glyphs and the glyph index of each Unicode character."""

    def __init__(self, path):
        data = gzip.open(path).read() if path.suffix == ".gz" else path.read_bytes()
        if data[:2] != b"\x36\x04":
            sys.exit(f"{path}: not a PSF1 font")
        mode, height = data[2], data[3]
        if height != GLYPH_HEIGHT or not mode & 0x02:
            sys.exit(f"{path}: expected 8 x {GLYPH_HEIGHT} glyphs with a Unicode table")
        count = 512 if mode & 0x01 else 256
        body = data[4:]
        self.glyphs = [body[i * height:(i + 1) * height] for i in range(count)]
        self.index_of = {}
        self.characters = [[] for _ in range(count)]
        self._read_unicode_table(body[count * height:], count)

    def _read_unicode_table(self, table, count):
        # Per glyph: single code points, then (after 0xFFFE) sequences, ended by 0xFFFF.
        # Only the single code points name a character on their own.
        pos = 0
        for glyph in range(count):
            in_sequences = False
            while True:
                (value,) = struct.unpack_from("<H", table, pos)
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequences = True
                elif not in_sequences:
                    self.index_of.setdefault(chr(value), glyph)
                    self.characters[glyph].append(chr(value))

    def glyph(self, character):
        index = self.index_of.get(character)
        return None if index is None else self.glyphs[index]


def aliased_codes(font):
    """Codes whose glyph in `font` is blank, or is the glyph of another code that the font
    lists first for it (an arrow standing in for a triangle, a single line for a double)."""
    by_index = {}
    for code in range(256):
        index = font.index_of.get(character_of(code))
        if index is not None:
            by_index.setdefault(index, []).append(code)
    aliased = set()
    for index, codes in by_index.items():
        listed = font.characters[index]
        codes.sort(key=lambda code: listed.index(character_of(code)))
        aliased |= set(codes[1:])
    aliased |= {code for code in range(256)
                if font.glyph(character_of(code)) is not None
                and not any(font.glyph(character_of(code)))}
    return aliased - BLANK_CODES


def picture_rows(picture):
    rows = bytes(int(row.replace("#", "1").replace(".", "0"), 2) for row in picture)
    if len(rows) != GLYPH_HEIGHT:
        sys.exit("a hand-drawn glyph has the wrong number of rows")
    return rows


def build_table(fonts):
    """The 256 glyphs and, for each, where it came from."""
    primary = fonts[PRIMARY]
    missing = {code for code in range(256)
               if code not in BLANK_CODES and primary.glyph(character_of(code)) is None}
    if missing != set(HAND_DRAWN):
        sys.exit(f"{PRIMARY} lacks codes {sorted(missing)}, hand-drawn are {sorted(HAND_DRAWN)}")
    aliased = aliased_codes(primary)
    if aliased != set(BORROWED):
        sys.exit(f"{PRIMARY} aliases codes {sorted(aliased)}, borrowed are {sorted(BORROWED)}")

    table = []
    for code in range(256):
        character = character_of(code)
        if code in BLANK_CODES:
            table.append((bytes(GLYPH_HEIGHT), "blank"))
        elif code in HAND_DRAWN:
            table.append((picture_rows(HAND_DRAWN[code]), "drawn by hand"))
        elif code in BORROWED:
            donor = fonts[BORROWED[code]]
            if code in aliased_codes(donor) or donor.glyph(character) is None:
                sys.exit(f"{BORROWED[code]} does not draw code {code} on its own")
            table.append((donor.glyph(character), BORROWED[code]))
        else:
            table.append((primary.glyph(character), None))
    return table


def package_version():
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "console-setup-linux"],
                                capture_output=True, text=True, check=True)
        return result.stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def describe(code):
    if code in BLANK_CODES and code != 32:
        return f"0x{code:02X}"
    character = character_of(code)
    # A backslash ending a line comment would continue it onto the next line.
    shown = "" if character == "\\" else f" {character}"
    return f"0x{code:02X} U+{ord(character):04X}{shown}"


def render(table, command):
    borrowed_from = sorted(set(BORROWED.values()))
    lines = [
        "// Generated by tools/make_font_table.py; edit that script and run it again instead.",
        "// The 8 x 14 glyphs of code page 437 as the display adapter shows them in its 350-line",
        "// modes, one byte per row, the leftmost pixel in the high bit.",
        f"// Origin: {PRIMARY}.psf.gz of Debian's console-setup-linux {package_version()}. Codes",
        "// it aliases to another code's glyph come from sibling fonts of the same package,",
        f"// {', '.join(borrowed_from)};",
        "// the characters it lacks are drawn by hand in the script.",
        f"// Command: {command}",
        '#include "platform/font_table.h"',
        "",
        "const std::array<Glyph, 256> FONT_GLYPHS = {{",
    ]
    for code, (rows, origin) in enumerate(table):
        values = ", ".join(f"0x{row:02X}" for row in rows)
        note = f" ({origin})" if origin else ""
        lines.append(f"    {{{{{values}}}}},  // {describe(code)}{note}")
    lines.append("}};")
    return "\n".join(lines) + "\n"


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", type=Path, default=Path("/usr/share/consolefonts"),
                        help="directory holding the *-VGA14.psf.gz fonts")
    parser.add_argument("--output", type=Path, default=root / "platform" / "font_table.cpp")
    args = parser.parse_args()

    names = {PRIMARY, *BORROWED.values()}
    fonts = {name: PsfFont(args.fonts / f"{name}.psf.gz") for name in names}
    table = build_table(fonts)
    command = "python3 tools/make_font_table.py" + (
        f" --fonts {args.fonts}" if args.fonts != Path("/usr/share/consolefonts") else "")
    args.output.write_text(render(table, command), encoding="utf-8")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes platform/contract/font_table.cpp, the 8 x 14 glyphs of code page 437 as the PC's BIOS
supplies them for its 350-line modes. Run by hand; the build only compiles the committed result and no
script runs the emulator.

    python3 tools/make_font_table.py [--fonts DIR] [--output FILE]

Needs Debian's nasm, dosbox and console-data (apt-get install nasm dosbox console-data). The
table is the one the video BIOS of DOSBox hands out; in a temporary folder T the script runs

    nasm -f bin -o T/GETFONT.COM tools/getfont.asm
    cd T && HOME=T SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \\
        dosbox -conf T/dosbox.conf -c "mount c T" -c "c:" -c "GETFONT.COM" -c "exit"

where dosbox.conf (DOSBOX_CONF below) picks the EGA machine and no sound. GETFONT.COM asks
INT 10h AX=1130h BH=02h for the 8 x 14 table (ES:BP -> 256 x 14 bytes) and writes it to
T/FONT14.BIN; nothing else is run under the emulator.

The table is then compared code by code with the 8 x 14 console fonts of console-data that
draw the same design (alt-8x14 and gr8x14, whose first 256 glyphs are in code page 437 order);
the header of the output gives how many codes agree and which differ. alt-8x14 must agree on
printable ASCII and on the box drawing and blocks (32-126, 176-223): a table read at a wrong
offset, a row out of step or another machine's font fails there and the script stops.
"""

import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import textwrap
from pathlib import Path

GLYPH_HEIGHT = 14
CODES = 256
TABLE_BYTES = CODES * GLYPH_HEIGHT

EMULATOR_PACKAGE = "dosbox"
ASSEMBLER_PACKAGE = "nasm"
CHECK_PACKAGE = "console-data"
DUMP_NAME = "FONT14.BIN"
DOSBOX_CONF = """\
[sdl]
output=surface
[dosbox]
machine=ega
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
"""
EMULATOR_SECONDS = 60

# The console fonts compared with the BIOS table; the first is the one that must agree on
# REQUIRED_AGREEMENT.
CHECK_FONTS = ["alt-8x14", "gr8x14"]
REQUIRED_AGREEMENT = [*range(32, 127), *range(176, 224)]

# The pictures the adapter shows for the codes below 32 and for 127; code 0 is blank. Used
# only to name each glyph in the output.
PICTURES_BELOW_32 = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
PICTURE_127 = "⌂"
BLANK_CODES = {0, 32, 255}


def character_of(code):
    """The Unicode character the display adapter shows for a code page 437 code."""
    if code < 32:
        return PICTURES_BELOW_32[code]
    if code == 127:
        return PICTURE_127
    return bytes([code]).decode("cp437")


def package_version(name):
    """The installed version of a Debian package; stops when it is not installed."""
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name],
                                capture_output=True, text=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        sys.exit(f"the Debian package {name} is not installed")
    return result.stdout.strip()


def read_bios_table(source):
    """The 3,584 bytes of the emulator's 8 x 14 BIOS font, read by tools/getfont.asm."""
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        subprocess.run(["nasm", "-f", "bin", "-o", str(work / "GETFONT.COM"), str(source)],
                       check=True)
        (work / "dosbox.conf").write_text(DOSBOX_CONF)
        # No window, no sound device, and nothing written to the user's home.
        environment = dict(os.environ, HOME=str(work), SDL_VIDEODRIVER="dummy",
                           SDL_AUDIODRIVER="dummy")
        command = ["dosbox", "-conf", str(work / "dosbox.conf"), "-c", f"mount c {work}",
                   "-c", "c:", "-c", "GETFONT.COM", "-c", "exit"]
        run = subprocess.run(command, cwd=work, env=environment, capture_output=True,
                             text=True, timeout=EMULATOR_SECONDS)
        dump = work / DUMP_NAME
        if not dump.exists():
            sys.exit(f"the emulator wrote no {DUMP_NAME} (status {run.returncode}):\n"
                     f"{run.stdout}{run.stderr}")
        data = dump.read_bytes()
    if len(data) != TABLE_BYTES:
        sys.exit(f"{DUMP_NAME} holds {len(data)} bytes, not {TABLE_BYTES}")
    return [data[i * GLYPH_HEIGHT:(i + 1) * GLYPH_HEIGHT] for i in range(CODES)]


def read_console_font(path):
    """The first 256 glyphs of an 8 x 14 PSF1 console font."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04" or data[3] != GLYPH_HEIGHT:
        sys.exit(f"{path}: not an 8 x {GLYPH_HEIGHT} PSF1 font")
    body = data[4:]
    return [body[i * GLYPH_HEIGHT:(i + 1) * GLYPH_HEIGHT] for i in range(CODES)]


def spans(codes):
    """Sorted codes as runs: [1, 128, 129, 130] -> "1, 128-130"."""
    runs = []
    for code in sorted(codes):
        if runs and runs[-1][1] == code - 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    return ", ".join(str(a) if a == b else f"{a}-{b}" for a, b in runs) or "none"


def cross_check(table, fonts_dir):
    """For each console font, the codes whose glyph differs from the BIOS table's."""
    differing = {}
    for name in CHECK_FONTS:
        font = read_console_font(fonts_dir / f"{name}.psf.gz")
        differing[name] = [code for code in range(CODES) if font[code] != table[code]]
    wrong = sorted(set(differing[CHECK_FONTS[0]]) & set(REQUIRED_AGREEMENT))
    if wrong:
        sys.exit(f"the BIOS table and {CHECK_FONTS[0]} differ at {spans(wrong)}, where they "
                 "draw the same design: a wrong offset, a shifted row or another font")
    return differing


def describe(code):
    if code in BLANK_CODES and code != 32:
        return f"0x{code:02X}"
    character = character_of(code)
    # A backslash ending a line comment would continue it onto the next line.
    shown = "" if character == "\\" else f" {character}"
    return f"0x{code:02X} U+{ord(character):04X}{shown}"


def render(table, differing, versions, command):
    lines = [
        "// Generated by tools/make_font_table.py; edit that script and run it again instead.",
        "// The 8 x 14 glyphs of code page 437 as the PC's BIOS supplies them for its 350-line",
        "// modes, one byte per row, the leftmost pixel in the high bit.",
        "// Source: the video BIOS of DOSBox, Debian's package dosbox "
        f"{versions[EMULATOR_PACKAGE]} (GPL-2+),",
        "// read through INT 10h AX=1130h BH=02h by tools/getfont.asm (nasm "
        f"{versions[ASSEMBLER_PACKAGE]}).",
        f"// Cross-check with the console fonts of Debian's {CHECK_PACKAGE} "
        f"{versions[CHECK_PACKAGE]}:",
    ]
    for name in CHECK_FONTS:
        codes = differing[name]
        report = (f"{name}.psf.gz agrees at {CODES - len(codes)} of {CODES} codes; "
                  f"differs at {spans(codes)}")
        lines += textwrap.wrap(report, 96, initial_indent="//   ", subsequent_indent="//     ")
    lines += [
        f"// Command: {command}",
        '#include "platform/contract/font_table.h"',
        "",
        "const std::array<Glyph, 256> FONT_GLYPHS = {{",
    ]
    for code, rows in enumerate(table):
        values = ", ".join(f"0x{row:02X}" for row in rows)
        lines.append(f"    {{{{{values}}}}},  // {describe(code)}")
    lines.append("}};")
    return "\n".join(lines) + "\n"


def main():
    root = Path(__file__).resolve().parent.parent
    default_fonts = Path("/usr/share/consolefonts")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", type=Path, default=default_fonts,
                        help=f"directory holding {CHECK_PACKAGE}'s *8x14.psf.gz fonts")
    parser.add_argument("--output", type=Path, default=root / "platform" / "contract" / "font_table.cpp")
    args = parser.parse_args()

    versions = {name: package_version(name)
                for name in (EMULATOR_PACKAGE, ASSEMBLER_PACKAGE, CHECK_PACKAGE)}
    table = read_bios_table(root / "tools" / "getfont.asm")
    differing = cross_check(table, args.fonts)
    for name in CHECK_FONTS:
        print(f"{name}: {CODES - len(differing[name])} of {CODES} codes agree; "
              f"differ: {spans(differing[name])}")
    command = "python3 tools/make_font_table.py" + (
        f" --fonts {args.fonts}" if args.fonts != default_fonts else "")
    args.output.write_text(render(table, differing, versions, command), encoding="utf-8")


if __name__ == "__main__":
    main()

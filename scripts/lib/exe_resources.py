#!/usr/bin/env python3
"""Checks what Explorer shows of a Windows program, read from its resources: an icon group
whose images are the icon sizes (the largest the very PNG file given, the others bitmaps of
their size), and version information naming the game with the version given. Prints one line
of what it found; exits 1 saying what is wrong.

Usage: scripts/lib/exe_resources.py PROGRAM.exe VERSION LARGEST.png SIZE...
"""

import struct
import sys

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16


def resources(exe):
    """The resources of a PE file: {(type, id): bytes}, the first language of each."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<2xH12xH", exe, pe + 4)
    optional = pe + 24
    magic = struct.unpack_from("<H", exe, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", exe, directories + 2 * 8)[0]
    if resource_rva == 0:
        return {}
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", exe, table + 40 * i) for i in range(sections)]

    def offset(rva):
        for _, address, size, raw in spans:
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError(f"address {rva:#x} is in no section")

    root = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", exe, root + directory)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", exe, root + directory + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, types in entries(0):
        for ident, names in entries(types & 0x7FFFFFFF):
            _, data = next(entries(names & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", exe, root + data)
            found[(kind, ident)] = exe[offset(rva):offset(rva) + size]
    return found


def version_strings(block):
    """The fixed file version and the string table of a VS_VERSIONINFO block."""
    def walk(at, end, out):
        while at + 6 <= end:
            length, value_length, text = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = at + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[at + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            size = value_length * 2 if text else value_length
            if text and value_length:
                out[key] = block[value:value + size].decode("utf-16-le").rstrip("\0")
            children = (value + size + 3) & ~3
            walk(children, at + length, out)
            at = (at + length + 3) & ~3
        return out

    fixed = block.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        raise ValueError("no fixed file information")
    ms, ls = struct.unpack_from("<II", block, fixed + 8)
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return numbers, walk(0, len(block), {})


def check(path, version, largest, sizes):
    with open(path, "rb") as f:
        found = resources(f.read())
    groups = sorted(ident for kind, ident in found if kind == RT_GROUP_ICON)
    if not groups:
        return "the program has no icon"
    group = found[(RT_GROUP_ICON, groups[0])]
    count = struct.unpack_from("<4xH", group)[0]
    images = {}
    for i in range(count):
        width, height, _, _, _, bits, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        images[width or 256] = found.get((RT_ICON, ident), b"")
    if sorted(images) != sorted(sizes):
        return f"the icon has the sizes {sorted(images)}, not {sorted(sizes)}"
    with open(largest, "rb") as f:
        if images[max(sizes)] != f.read():
            return f"the icon's {max(sizes)} px image is not {largest}"
    for size, image in images.items():
        if size == max(sizes):
            continue
        header, width, height = struct.unpack_from("<Iii", image)
        if (header, width, height) != (40, size, 2 * size):
            return f"the icon's {size} px image is not a bitmap of that size"

    if (RT_VERSION, 1) not in found:
        return "the program has no version information"
    numbers, strings = version_strings(found[(RT_VERSION, 1)])
    wanted_numbers = tuple(int(n) for n in version.split(".")) + (0,) * (4 - len(version.split(".")))
    if numbers != wanted_numbers:
        return f"the file version is {numbers}, not {wanted_numbers}"
    wanted = {"FileDescription": "Vornham", "ProductName": "Vornham", "FileVersion": version,
              "ProductVersion": version, "OriginalFilename": "vornham.exe"}
    for key, value in wanted.items():
        if strings.get(key) != value:
            return f"the version information gives {key} {strings.get(key)!r}, not {value!r}"
    print(f"an icon of {', '.join(map(str, sorted(images)))} px and version information"
          f" \"{strings['FileDescription']}\" {strings['FileVersion']}")
    return None


def main():
    if len(sys.argv) < 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        why = check(sys.argv[1], sys.argv[2], sys.argv[3], [int(s) for s in sys.argv[4:]])
    except (ValueError, struct.error, OSError) as e:
        why = f"cannot read the resources of {sys.argv[1]}: {e}"
    if why:
        print(why)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Says whether the X server's pointer can be seen: exits 0 and prints "shown" when the cursor
image it shows now has a pixel that is not wholly transparent, else exits 1 and prints
"hidden". Reads the image through the XFIXES extension of the display in $DISPLAY.
Usage: pointer_shown.py"""
import ctypes
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("pointer_shown.py: cannot open the display")
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit("pointer_shown.py: the server gives no cursor image")
    cursor = image.contents
    # Each pixel is ARGB in the low 32 bits of an unsigned long.
    seen = any(cursor.pixels[i] & 0xFF000000 for i in range(cursor.width * cursor.height))
    print("shown" if seen else "hidden")
    sys.exit(0 if seen else 1)


main()

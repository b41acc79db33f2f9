#!/usr/bin/env python3
"""Writes the window icon's bitmap source (resources/ui/icon101.txt) from the program icon.

The window icon is the SVG icon rendered at 32 x 32 by rsvg-convert. The bitmap format has no
alpha channel, so a colour the drawing never uses (#FF00FF) fills the transparent pixels; it is
the top-left pixel, which the Qt backend takes as the icon's transparent colour.

Usage: scripts/icon-bitmap.py [resources/icons/vaelo.svg] [resources/ui/icon101.txt]
"""
import struct
import subprocess
import sys
import zlib

SIZE = 32
KEY = (0xFF, 0x00, 0xFF)
CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/=<>!?@$%^&(){}[]~:;,"


def read_png_rgba(data):
    """Decodes an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace != 0:
                raise ValueError("only 8-bit RGBA without interlace is read here")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
        prev = line
    return rows


def main():
    svg = sys.argv[1] if len(sys.argv) > 1 else "resources/icons/vaelo.svg"
    out = sys.argv[2] if len(sys.argv) > 2 else "resources/ui/icon101.txt"
    png = subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), svg],
                         check=True, capture_output=True).stdout
    rows = read_png_rgba(png)

    def quantise(step):
        def colour(p):
            if p[3] < 128:
                return KEY
            return tuple(min(255, int(v / step + 0.5) * step) for v in p[:3])
        return colour

    # The finest steps whose colours still fit the characters at hand, one character each.
    for step in (1, 2, 3, 4, 5, 6, 8, 10, 12, 17):
        colour = quantise(step)
        palette = {KEY: "."}
        for row in rows:
            for p in row:
                palette.setdefault(colour(p), None)
        if len(palette) - 1 <= len(CHARS):
            break
    else:
        raise SystemExit("too many colours for one character each")
    palette = {c: "." if c == KEY else CHARS[i - 1] for i, c in enumerate(palette)}
    with open(out, "w", encoding="ascii") as f:
        f.write("# The program icon, rendered from resources/icons/vaelo.svg by scripts/icon-bitmap.py.\n")
        f.write("# Its top-left colour (#FF00FF, never drawn) marks the transparent pixels.\n")
        f.write(f"size {SIZE} {SIZE}\n")
        for c, ch in palette.items():
            f.write(f"{ch} #{c[0]:02X}{c[1]:02X}{c[2]:02X}\n")
        f.write("rows\n")
        for row in rows:
            f.write("".join(palette[colour(p)] for p in row) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the game's icon (a police car under a parking sign) and writes it as PNG files.

Usage: packaging/make_icon.py OUT_DIR    writes parvello-<size>.png for every size in SIZES (16 to 512 pixels).
Standard library only; the committed icons were made with it.
"""
import math
import os
import struct
import sys
import zlib

SUPER = 4  # samples per pixel along each axis
SIZES = (16, 24, 32, 48, 64, 128, 192, 256, 512)  # the hicolor theme's usual sizes; 192 and 512 for the web app


def rounded_box(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def colour_at(u, v):
    """Colour (r, g, b, a) at (u, v), both 0..1 from the top left."""
    if not rounded_box(u, v, 0.02, 0.02, 0.98, 0.98, 0.2):
        return (0, 0, 0, 0)
    # A blue sign with a white "P" frame at the top.
    colour = (24, 64, 160, 255) if v < 0.55 else (30, 34, 44, 255)
    if rounded_box(u, v, 0.34, 0.08, 0.66, 0.44, 0.05):
        colour = (245, 245, 245, 255)
        inner = rounded_box(u, v, 0.38, 0.12, 0.62, 0.40, 0.03)
        stem = 0.43 <= u <= 0.49 and 0.15 <= v <= 0.37
        bowl = (u - 0.49) ** 2 / 0.07 ** 2 + (v - 0.22) ** 2 / 0.07 ** 2 <= 1.0 and u >= 0.43
        hole = (u - 0.49) ** 2 / 0.035 ** 2 + (v - 0.22) ** 2 / 0.035 ** 2 <= 1.0 and u >= 0.47
        if inner:
            colour = (24, 64, 160, 255)
            if (stem or bowl) and not hole:
                colour = (245, 245, 245, 255)
    # The car seen from behind: body, roof, light bar, wheels.
    if rounded_box(u, v, 0.16, 0.62, 0.84, 0.84, 0.06):
        colour = (240, 240, 240, 255)
    if rounded_box(u, v, 0.28, 0.52, 0.72, 0.66, 0.05):
        colour = (230, 230, 230, 255)
        if rounded_box(u, v, 0.32, 0.555, 0.68, 0.645, 0.02):
            colour = (70, 90, 120, 255)
    if 0.30 <= u <= 0.50 and 0.47 <= v <= 0.52:
        colour = (225, 30, 40, 255)
    if 0.50 <= u <= 0.70 and 0.47 <= v <= 0.52:
        colour = (30, 90, 235, 255)
    if 0.16 <= u <= 0.84 and 0.70 <= v <= 0.73:
        colour = (20, 40, 110, 255)
    for cx in (0.26, 0.74):
        if (u - cx) ** 2 + ((v - 0.86) * 1.4) ** 2 <= 0.07 ** 2:
            colour = (15, 15, 18, 255)
    return colour


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    u = (px + (sx + 0.5) / SUPER) / size
                    v = (py + (sy + 0.5) / SUPER) / size
                    r, g, b, a = colour_at(u, v)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUPER * SUPER
            alpha = acc[3] / n
            if acc[3]:
                row += bytes(int(round(c / acc[3])) for c in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(sys.argv[1], exist_ok=True)
    for size in SIZES:
        path = os.path.join(sys.argv[1], "parvello-%d.png" % size)
        with open(path, "wb") as out:
            out.write(png(size, render(size)))
        print("wrote", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

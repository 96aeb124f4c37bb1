#!/usr/bin/env python3
"""Draw the graph engine's symbol bitmaps, named by their resource names.

Writes resources/bitmaps/nprfe110/<NAME>.bmp: 32 x 32, 8 bits per pixel, a
40-byte header and a two-entry colour table: entry 0 (black) draws the
symbol, entry 1 (white) the background, so that a drawing that replaces
entry 0 by the symbol's colour draws the symbol in it.

    scripts/draw_symbol_bitmaps.py resources/bitmaps/nprfe110
"""
import math
import pathlib
import struct
import sys

SIZE = 32
INK, PAPER = 0, 1
C = (SIZE - 1) / 2
R = 13.0    # outer half size
T = 2.6     # line thickness


def canvas(test):
    return [[INK if test(x - C, C - y) else PAPER for x in range(SIZE)] for y in range(SIZE)]


def inside_triangle(px, py, up):
    s = 1 if up else -1
    py *= s
    # Apex at (0, R), base at y = -R from -R to R.
    return py >= -R and py <= R and abs(px) <= (R - py) / 2


def diamond(px, py, r):
    return abs(px) + abs(py) <= r


def line_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


SHAPES = {
    "BGRHOLBX": lambda x, y: max(abs(x), abs(y)) <= R and max(abs(x), abs(y)) > R - T,
    "BGRSOLX": lambda x, y: line_dist(x, y, -R, -R, R, R) <= T / 2
    or line_dist(x, y, -R, R, R, -R) <= T / 2,
    "BGRSOLST": lambda x, y: any(line_dist(x, y, -R * math.cos(a), -R * math.sin(a),
                                           R * math.cos(a), R * math.sin(a)) <= T / 2
                                 for a in (0, math.pi / 4, math.pi / 2, 3 * math.pi / 4)),
    "BGRHOLUP": lambda x, y: inside_triangle(x, y, True)
    and not inside_triangle(x * 1.35, (y + 2) * 1.35, True),
    "BGRHOLDN": lambda x, y: inside_triangle(x, y, False)
    and not inside_triangle(x * 1.35, (y - 2) * 1.35, False),
    "BGRHOLCR": lambda x, y: R - T < math.hypot(x, y) <= R,
    "BGRHOLDM": lambda x, y: diamond(x, y, R) and not diamond(x, y, R - T * 1.4),
    "BGRSOLBX": lambda x, y: max(abs(x), abs(y)) <= R,
    "BGRSOLDN": lambda x, y: inside_triangle(x, y, False),
    "BGRSOLUP": lambda x, y: inside_triangle(x, y, True),
    "BGRSOLDM": lambda x, y: diamond(x, y, R),
    "BGRSOLCR": lambda x, y: math.hypot(x, y) <= R,
    "BGRSOLPL": lambda x, y: (abs(x) <= T / 2 + 0.5 and abs(y) <= R)
    or (abs(y) <= T / 2 + 0.5 and abs(x) <= R),
}


def bmp(px):
    rows = b"".join(bytes(row) for row in reversed(px))  # bottom-up, 32 bytes a row
    table = struct.pack("<BBBB", 0, 0, 0, 0) + struct.pack("<BBBB", 255, 255, 255, 0)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(rows), 2835, 2835, 2, 0)
    return header + info + table + rows


if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, shape in SHAPES.items():
        (out / f"{name}.bmp").write_bytes(bmp(canvas(shape)))

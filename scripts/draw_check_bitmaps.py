#!/usr/bin/env python3
"""Draw the check-box and radio-button bitmaps of the engine module.

Writes resources/bitmaps/nprfe110/<id>.bmp: 13 x 13, 4 bits per pixel, a
40-byte header and the standard 16-colour palette.  The boxes are drawn in
the classic colours that the engine replaces by system colours when it draws
them: black (dark shadow), grey 128 (shadow), silver (light), cyan
(highlight), white or yellow (the face) and red (the mark).

    scripts/draw_check_bitmaps.py resources/bitmaps/nprfe110
"""
import pathlib
import struct
import sys

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREY, SILVER, RED, YELLOW, CYAN, WHITE = 0, 7, 8, 9, 11, 14, 15
SIZE = 13
MARK = [(3, 5), (3, 6), (3, 7), (4, 6), (4, 7), (4, 8), (5, 7), (5, 8), (5, 9), (6, 6), (6, 7),
        (6, 8), (7, 5), (7, 6), (7, 7), (8, 4), (8, 5), (8, 6), (9, 3), (9, 4), (9, 5)]


def box(face, checked):
    """A sunken square: grey and black above and left, silver and cyan below and right."""
    px = [[face] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        px[0][i] = px[i][0] = GREY
        px[SIZE - 1][i] = px[i][SIZE - 1] = CYAN
    for i in range(1, SIZE - 1):
        px[1][i] = px[i][1] = BLACK
        px[SIZE - 2][i] = px[i][SIZE - 2] = SILVER
    px[SIZE - 2][1] = px[1][SIZE - 2] = SILVER
    if checked:
        for x, y in MARK:
            px[y][x] = RED
    return px


def radio(selected):
    """A sunken circle on a silver ground with a red dot when selected."""
    px = [[SILVER] * SIZE for _ in range(SIZE)]
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        for x in range(SIZE):
            d2 = (x - c) ** 2 + (y - c) ** 2
            if d2 > 6.5 ** 2 - 1:
                continue
            upper = x + y < SIZE - 1
            if d2 > 5.5 ** 2 - 1:
                px[y][x] = GREY if upper else CYAN
            elif d2 > 4.5 ** 2 - 1:
                px[y][x] = BLACK if upper else SILVER
            else:
                px[y][x] = WHITE
            if selected and d2 <= 1.5 ** 2 + 0.5:
                px[y][x] = RED
    return px


def bmp(px):
    stride = 8  # 13 pixels at 4 bits, rounded up to 4 bytes
    rows = b""
    for row in reversed(px):  # bottom-up
        data = bytes((row[i] << 4) | (row[i + 1] if i + 1 < SIZE else 0) for i in range(0, SIZE, 2))
        rows += data + b"\0" * (stride - len(data))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    return header + info + table + rows


BITMAPS = {
    20: box(WHITE, True), 25: box(WHITE, True),   # checked box (old and new shell)
    21: box(WHITE, False), 22: box(WHITE, False),  # unchecked box (old and new shell)
    26: box(WHITE, True),                          # checked box of the second look
    23: radio(True), 27: radio(False), 24: radio(False),
}

if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for rid, px in BITMAPS.items():
        (out / f"{rid}.bmp").write_bytes(bmp(px))

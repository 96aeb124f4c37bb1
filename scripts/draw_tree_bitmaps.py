#!/usr/bin/env python3
"""Draw the tree state-icon bitmaps of the engine module.

Writes resources/bitmaps/nprfe110/<id>.bmp: 9 x 9, 24 bits per pixel, a
40-byte header.  A framed box with a black bar, and for a collapsed node also
a black stem (the plus box): 28 and 29 in grey on white (the classic look),
31 and 32 in blue-grey on off-white (the newer look).

    scripts/draw_tree_bitmaps.py resources/bitmaps/nprfe110
"""
import pathlib
import struct
import sys

SIZE = 9
BLACK = (0, 0, 0)


def box(frame, face, plus):
    px = [[face] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        px[0][i] = px[SIZE - 1][i] = px[i][0] = px[i][SIZE - 1] = frame
    for i in range(2, SIZE - 2):
        px[SIZE // 2][i] = BLACK
        if plus:
            px[i][SIZE // 2] = BLACK
    return px


def bmp(px):
    stride = (SIZE * 3 + 3) & ~3
    rows = b""
    for row in reversed(px):  # bottom-up
        data = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in row)
        rows += data + b"\0" * (stride - len(data))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + rows


CLASSIC = ((128, 128, 128), (255, 255, 255))
NEWER = ((120, 152, 181), (244, 244, 240))
BITMAPS = {
    28: box(*CLASSIC, False), 29: box(*CLASSIC, True),
    31: box(*NEWER, False), 32: box(*NEWER, True),
}

if __name__ == "__main__":
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "resources/bitmaps/nprfe110")
    for number, pixels in BITMAPS.items():
        (folder / f"{number}.bmp").write_bytes(bmp(pixels))

#!/usr/bin/env python3
"""Draw the default pictures of the report's buttons.

Writes resources/bitmaps/nprfe110/<id>.bmp: 16 x 16, 4 bits per pixel, a
40-byte header and the standard 16-colour palette, on the silver ground that
the engine maps to the system's 3D colours when it loads them.  200 is the
picture of retrieve (actions 1 and 2); 201 to 218 those of actions 3 to 20:
cancel, next, previous, first and last page, sort, filter, delete, append
and insert row, update, save rows as, print, preview, preview rulers, query
mode, query sort and query clear.

    scripts/draw_button_bitmaps.py resources/bitmaps/nprfe110
"""
import pathlib
import struct
import sys

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREEN, NAVY, GREY, SILVER, RED, YELLOW, BLUE, WHITE = 0, 2, 4, 7, 8, 9, 11, 12, 15
SIZE = 16


class Picture:
    def __init__(self):
        self.px = [[SILVER] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def box(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def triangle(self, tip, y, direction, c, size=5):
        """A filled triangle pointing left (-1) or right (1) with its tip at (tip, y)."""
        for i in range(size):
            x = tip - direction * i
            self.line(x, y - i, x, y + i, c)

    def page(self, x0, y0, x1, y1):
        self.box(x0, y0, x1, y1, WHITE)
        self.frame(x0, y0, x1, y1, BLACK)

    def rows(self, x0, x1, ys):
        for y in ys:
            self.line(x0, y, x1, y, NAVY)

    def question(self, x, y, c):
        for dx, dy in [(1, 0), (2, 0), (3, 0), (0, 1), (4, 1), (4, 2), (3, 3), (2, 4), (2, 5),
                       (2, 7)]:
            self.dot(x + dx, y + dy, c)

    def cross(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y1, c)
        self.line(x0 + 1, y0, x1 + 1, y1, c)
        self.line(x1, y0, x0, y1, c)
        self.line(x1 + 1, y0, x0 + 1, y1, c)

    def plus(self, x, y, c):
        self.box(x - 3, y - 1, x + 3, y, c)
        self.box(x - 1, y - 3, x, y + 3, c)

    def arrows(self, x):
        """An arrow up and one down beside it."""
        self.line(x, 3, x, 12, BLACK)
        self.line(x - 2, 5, x, 3, BLACK)
        self.line(x + 2, 5, x, 3, BLACK)
        self.line(x + 4, 3, x + 4, 12, BLACK)
        self.line(x + 2, 10, x + 4, 12, BLACK)
        self.line(x + 6, 10, x + 4, 12, BLACK)


def retrieve():
    p = Picture()
    p.frame(2, 9, 13, 13, BLACK)
    p.box(3, 10, 12, 12, GREY)
    p.box(7, 1, 8, 6, GREEN)
    for i in range(4):
        p.line(4 + i, 4 + i, 11 - i, 4 + i, GREEN)
    return p


def cancel():
    p = Picture()
    p.cross(3, 3, 11, 12, RED)
    return p


def next_page():
    p = Picture()
    p.triangle(11, 7, 1, BLACK)
    return p


def previous_page():
    p = Picture()
    p.triangle(4, 7, -1, BLACK)
    return p


def first_page():
    p = Picture()
    p.box(3, 2, 4, 12, BLACK)
    p.triangle(6, 7, -1, BLACK)
    return p


def last_page():
    p = Picture()
    p.triangle(9, 7, 1, BLACK)
    p.box(11, 2, 12, 12, BLACK)
    return p


def sort():
    p = Picture()
    p.arrows(4)
    return p


def filter_rows():
    p = Picture()
    for i in range(6):
        p.line(1 + i, 2 + i, 14 - i, 2 + i, NAVY)
    p.box(6, 8, 9, 13, NAVY)
    return p


def rows_page(rows, mark):
    """A page of rows with a mark over it."""
    p = Picture()
    p.page(1, 1, 11, 14)
    p.rows(3, 9, rows)
    mark(p)
    return p


def delete_row():
    return rows_page([4, 7, 10], lambda p: p.box(8, 10, 14, 12, RED))


def append_row():
    return rows_page([3, 5, 7], lambda p: p.plus(11, 11, GREEN))


def insert_row():
    return rows_page([9, 11], lambda p: p.plus(11, 4, GREEN))


def disk(p):
    p.box(2, 1, 13, 14, NAVY)
    p.box(4, 1, 11, 6, WHITE)
    p.box(5, 9, 10, 14, GREY)
    p.box(8, 10, 9, 13, NAVY)


def update():
    p = Picture()
    disk(p)
    return p


def save_rows_as():
    p = Picture()
    disk(p)
    p.box(4, 2, 11, 5, YELLOW)
    p.line(6, 3, 9, 3, BLACK)
    return p


def print_report():
    p = Picture()
    p.page(4, 1, 11, 7)
    p.box(1, 7, 14, 12, GREY)
    p.frame(1, 7, 14, 12, BLACK)
    p.page(4, 11, 11, 14)
    p.dot(12, 9, GREEN)
    return p


def preview():
    p = Picture()
    p.page(1, 1, 10, 14)
    p.rows(3, 8, [4, 6])
    p.frame(6, 7, 11, 11, BLACK)
    p.box(7, 8, 10, 10, BLUE)
    p.line(11, 11, 14, 14, BLACK)
    p.line(12, 11, 14, 13, BLACK)
    return p


def rulers():
    p = Picture()
    p.box(0, 5, 15, 10, YELLOW)
    p.frame(0, 5, 15, 10, BLACK)
    for x in range(2, 15, 2):
        p.line(x, 6, x, 7 if x % 4 else 8, BLACK)
    return p


def query_mode():
    p = Picture()
    p.question(5, 3, NAVY)
    p.question(6, 3, NAVY)
    return p


def query_sort():
    p = Picture()
    p.question(1, 3, NAVY)
    p.arrows(8)
    return p


def query_clear():
    p = Picture()
    p.question(1, 3, NAVY)
    p.cross(8, 6, 12, 11, RED)
    return p


def bmp(px):
    stride = SIZE // 2  # 16 pixels at 4 bits: 8 bytes, already a multiple of 4
    rows = b""
    for row in reversed(px):  # bottom-up
        rows += bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    return header + info + table + rows


BITMAPS = [retrieve, cancel, next_page, previous_page, first_page, last_page, sort, filter_rows,
           delete_row, append_row, insert_row, update, save_rows_as, print_report, preview, rulers,
           query_mode, query_sort, query_clear]

if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "resources/bitmaps/nprfe110")
    out.mkdir(parents=True, exist_ok=True)
    for number, draw in enumerate(BITMAPS, start=200):
        (out / f"{number}.bmp").write_bytes(bmp(draw().px))

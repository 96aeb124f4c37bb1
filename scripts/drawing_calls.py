#!/usr/bin/env python3
"""Check that drawing handles are freed by their owners.

Pens, brushes, bitmaps, regions and device contexts go through the owners
and scopes of platform/gdi/gdi_owners.h (GdiObject, MemoryDc, PrinterDc,
ScreenDc, WindowDc, Selection), which free them on every path, and the
handles that slots of plain records hold go through dropHeld and
releaseHeldDc; only platform/gdi itself, which makes them, calls
DeleteObject, DeleteDC and ReleaseDC.  The calls left
elsewhere are counted file by file below, and the list may only shrink: a
file with more calls than listed fails, and so does a listed file that has
fewer (lower its count, or remove it from the list, once its handles have
owners).

Usage: drawing_calls.py ROOT   (prints each problem, exits 1 on any)
"""
import re
import sys

import counted_list

# The calls that free a drawing handle by hand, as "file": count; none is
# left, and a new one fails.
HAND_FREED = {
}

CALLS = re.compile(r"\b(?:DeleteObject|DeleteDC|ReleaseDC)\s*\(")
# The layers' folders that hold code; platform/gdi makes the handles, and
# the window manager's window surfaces and its paint calls (BeginPaint,
# EndPaint) hand out and take back window DCs.
FOLDERS = ["platform", "runtime", "peers", "engine", "drivers", "plugin", "host"]
OWN = ["platform/gdi", "platform/window/window_surface.cpp", "platform/window/paint.cpp"]


def call_counts(root):
    """The number of DeleteObject, DeleteDC and ReleaseDC calls of each file
    outside platform/gdi that has any."""
    return counted_list.counts(root, CALLS, FOLDERS, skip=OWN)


def check(root, listed=None):
    """The list of problems in the tree at `root`, as text lines; `listed`
    replaces the list of allowed calls."""
    return counted_list.check(call_counts(root), HAND_FREED if listed is None else listed,
                              "scripts/drawing_calls.py", "calls that free a drawing handle",
                              "use the owners of platform/gdi/gdi_owners.h")


if __name__ == "__main__":
    sys.exit(counted_list.main(sys.argv, check, __doc__.strip().splitlines()[-1]))

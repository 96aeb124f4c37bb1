#!/usr/bin/python3
"""Lists the tree of a compound file as Python's olefile reads it: one line
per element, "storage PATH" or "stream PATH HEX" (PATH joined with "/",
HEX the stream's bytes), in olefile's order."""
import sys

import olefile

with olefile.OleFileIO(sys.argv[1]) as ole:
    for path in ole.listdir(streams=True, storages=True):
        name = "/".join(path)
        if ole.get_type(path) == olefile.STGTY_STORAGE:
            print("storage", name)
        else:
            print("stream", name, ole.openstream(path).read().hex())

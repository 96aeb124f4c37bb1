#!/usr/bin/env python3
"""Check that every tracked C and C++ source is laid out as .clang-format says.

Runs `clang-format --dry-run -Werror` over the sources git tracks (generated
sources live in the build directories and are not tracked), a few processes
at a time, and prints what clang-format reports.

Usage: check_format.py ROOT [CLANG_FORMAT]   (exits 1 when a file is off)
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")


def tracked_sources(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                         capture_output=True).stdout.decode()
    return [f for f in out.split("\0") if f.endswith(SUFFIXES)]


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1])
        return 2
    root = argv[1]
    tool = argv[2] if len(argv) == 3 else "clang-format"
    files = tracked_sources(root)
    jobs = min(4, os.cpu_count() or 1)
    chunks = [files[i::jobs] for i in range(jobs)]

    def run(chunk):
        return subprocess.run([tool, "--dry-run", "-Werror", *chunk], cwd=root,
                              capture_output=True, text=True)

    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(run, [c for c in chunks if c]))
    for r in results:
        sys.stdout.write(r.stderr)
    return 1 if any(r.returncode for r in results) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Runs the README's examples and compares what they print with the README.

Every "$ " line of a fenced block in README.md is a command (a line ending in
a backslash goes on to the next one), and the lines under it, up to the next
command or the end of the block, are what it prints on stdout and stderr, in
the order it writes them.  The commands run in order in a scratch folder that
holds a copy of examples/, with `reportflow` the program named on the command
line.

usage: readme_examples.py SOURCE_DIR REPORTFLOW
"""

import os
import shutil
import subprocess
import sys
import tempfile


def examples(readme):
    """(command, expected output lines) in the order the README has them."""
    found = []
    inside = False
    command = None
    output = []
    lines = readme.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.strip().startswith("```"):
            if inside and command is not None:
                found.append((command, output))
            inside = not inside
            command, output = None, []
            continue
        if not inside:
            continue
        text = line.strip()
        if text.startswith("$ "):
            if command is not None:
                found.append((command, output))
            command, output = text[2:], []
            while command.endswith("\\") and i < len(lines):
                command = command[:-1] + " " + lines[i].strip()
                i += 1
        elif command is not None:
            output.append(text)
    return found


def main():
    source, program = sys.argv[1], os.path.abspath(sys.argv[2])
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        cases = examples(f.read())
    if not cases:
        print("the README has no examples")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="rfreadme") as scratch:
        shutil.copytree(os.path.join(source, "examples"), os.path.join(scratch, "examples"))
        prelude = 'reportflow() { "%s" "$@"; }\n' % program
        for command, expected in cases:
            run = subprocess.run(["bash", "-c", prelude + command], cwd=scratch,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 timeout=120)
            printed = [line.strip() for line in run.stdout.split("\n")]
            while printed and not printed[-1]:
                printed.pop()
            if printed != expected:
                failed += 1
                print("$ " + command)
                print("  the README says:")
                print("".join("    " + line + "\n" for line in expected), end="")
                print("  it printed:")
                print("".join("    " + line + "\n" for line in printed), end="")
    print("%d of %d README examples print what the README says" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

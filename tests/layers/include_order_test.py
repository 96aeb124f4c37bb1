#!/usr/bin/env python3
"""The include-order checker on small planted trees: each case is one file
with one include, and whether the checker must refuse it."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
import include_order  # noqa: E402

# (file, include, refused)
CASES = [
    # Layers point down.
    ("runtime/memory/a.cpp", "platform/base/types.h", False),
    ("platform/base/a.cpp", "runtime/memory/heap.h", True),
    ("runtime/strings/a.h", "engine/model/report.h", True),
    ("engine/model/a.cpp", "host/app/main.h", True),
    ("resources/a.cpp", "platform/base/types.h", True),
    # Ordered sub-folders point down, and a folder sees itself.
    ("platform/gdi/a.cpp", "platform/kernel/file.h", False),
    ("platform/gdi/a.cpp", "platform/gdi/gdi.h", False),
    ("platform/gdi/a.cpp", "platform/window/window.h", True),
    ("platform/window/controls/a.cpp", "platform/window/window.h", False),
    ("platform/window/a.cpp", "platform/window/controls/edit.h", False),
    ("platform/window/controls/a.cpp", "platform/ui/dialog.h", True),
    ("runtime/os/text/a.cpp", "runtime/os/files/file.h", True),
    ("runtime/os/files/a.cpp", "runtime/os/text/codec.h", False),
    ("runtime/fonts/a.cpp", "runtime/startup/shared_services.h", True),
    ("runtime/startup/a.cpp", "runtime/fonts/sh_font.h", False),
    # The engine's folders call each other; nothing below may call them.
    ("engine/model/a.cpp", "engine/paint/painter.h", False),
    ("engine/paint/a.cpp", "engine/model/report.h", False),
    ("engine/newfolder/a.cpp", "engine/model/report.h", False),
    # New folders must be given a place before their code is checked.
    ("platform/newfolder/a.cpp", "platform/base/types.h", True),
    ("runtime/newfolder/a.h", "runtime/memory/heap.h", True),
    ("platform/gdi/a.cpp", "platform/newfolder/x.h", True),
    ("newlayer/a.cpp", "platform/base/types.h", True),
    ("platform/loose.cpp", "platform/base/types.h", True),
    # Tests of a layer see that layer and those below.
    ("tests/platform/gdi/a_test.cpp", "platform/window/window.h", False),
    ("tests/platform/gdi/a_test.cpp", "runtime/memory/heap.h", True),
    ("tests/runtime/a_test.cpp", "platform/ui/dialog.h", False),
    # Headers of other libraries are not the project's.
    ("platform/base/a.cpp", "gtest/gtest.h", False),
]


class IncludeOrder(unittest.TestCase):
    def test_cases(self):
        for path, include, refused in CASES:
            for form in ('"%s"', "<%s>"):
                with self.subTest(path=path, include=include, form=form[0]):
                    with tempfile.TemporaryDirectory() as root:
                        f = pathlib.Path(root, path)
                        f.parent.mkdir(parents=True)
                        f.write_text("#pragma once\n#include " + form % include + "\n")
                        problems = include_order.check(root)
                        self.assertEqual(bool(problems), refused, problems)

    def test_the_problem_names_the_file_line_and_include(self):
        with tempfile.TemporaryDirectory() as root:
            f = pathlib.Path(root, "platform/gdi/icon.cpp")
            f.parent.mkdir(parents=True)
            f.write_text('#include "platform/gdi/gdi.h"\n#include "platform/window/window.h"\n')
            self.assertEqual(include_order.check(root), [
                "platform/gdi/icon.cpp:2: includes platform/window/window.h, a higher folder of "
                "platform (window is above gdi)"])

    def test_build_folders_and_non_sources_are_skipped(self):
        with tempfile.TemporaryDirectory() as root:
            for path in ("build/platform/a.cpp", "build-sanitize/x/a.h", "platform/gdi/notes.txt"):
                f = pathlib.Path(root, path)
                f.parent.mkdir(parents=True)
                f.write_text('#include "engine/model/report.h"\n')
            self.assertEqual(include_order.check(root), [])


if __name__ == "__main__":
    unittest.main()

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
    # The engine's folders have an order; a folder's sub-folders are part of it.
    ("engine/paint/a.cpp", "engine/model/report.h", False),
    ("engine/model/a.cpp", "engine/paint/painter.h", True),
    ("engine/base/a.h", "engine/expr/expr_tree.h", True),
    ("engine/expr/a.cpp", "engine/data/row_buffer.h", True),
    ("engine/api/a.cpp", "engine/base/report_record.h", False),
    ("engine/model/blocks/a.cpp", "engine/model/report_object.h", False),
    ("engine/model/blocks/a.cpp", "engine/controls/gob.h", True),
    ("engine/image/a.cpp", "engine/model/blocks/htmlgen.h", False),
    ("engine/newfolder/a.cpp", "engine/base/report_record.h", True),
    ("engine/model/a.cpp", "engine/newfolder/x.h", True),
    ("engine/loose.cpp", "engine/base/report_record.h", True),
    ("runtime/memory/a.cpp", "engine/base/report_record.h", True),
    # Drivers sit on the engine; peers use the platform and the runtime only.
    ("drivers/sqlite/a.cpp", "engine/database/transaction.h", False),
    ("engine/database/a.cpp", "drivers/sqlite/driver.h", True),
    ("peers/xml/a.cpp", "runtime/memory/heap.h", False),
    ("peers/xml/a.cpp", "platform/base/types.h", False),
    ("peers/xml/a.cpp", "resources/strings.h", True),
    ("peers/xml/a.cpp", "engine/base/report_record.h", True),
    ("runtime/memory/a.cpp", "peers/xml/parser.h", True),
    ("engine/base/a.cpp", "peers/xml/parser.h", False),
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
                        problems = include_order.check(root, [])
                        self.assertEqual(bool(problems), refused, problems)

    def test_the_problem_names_the_file_line_and_include(self):
        with tempfile.TemporaryDirectory() as root:
            f = pathlib.Path(root, "platform/gdi/icon.cpp")
            f.parent.mkdir(parents=True)
            f.write_text('#include "platform/gdi/gdi.h"\n#include "platform/window/window.h"\n')
            self.assertEqual(include_order.check(root, []), [
                "platform/gdi/icon.cpp:2: includes platform/window/window.h, a higher folder of "
                "platform (window is above gdi)"])

    def test_listed_wrong_way_includes_pass_until_they_no_longer_point_up(self):
        listed = ["engine/expr/a.cpp: engine/data/row_buffer.h"]
        for include, problems in (
                ("engine/data/row_buffer.h", []),
                ("engine/base/row_record.h", [
                    "engine/expr/a.cpp: engine/data/row_buffer.h: listed in WRONG_WAY of "
                    "scripts/include_order.py but no longer a wrong-way include; remove it "
                    "from the list"])):
            with self.subTest(include=include), tempfile.TemporaryDirectory() as root:
                f = pathlib.Path(root, "engine/expr/a.cpp")
                f.parent.mkdir(parents=True)
                f.write_text('#include "%s"\n' % include)
                self.assertEqual(include_order.check(root, listed), problems)

    def test_an_unlisted_wrong_way_include_of_a_listed_file_fails(self):
        listed = ["engine/expr/a.cpp: engine/data/row_buffer.h"]
        with tempfile.TemporaryDirectory() as root:
            f = pathlib.Path(root, "engine/expr/a.cpp")
            f.parent.mkdir(parents=True)
            f.write_text('#include "engine/data/row_buffer.h"\n#include "engine/model/group.h"\n')
            self.assertEqual(include_order.check(root, listed), [
                "engine/expr/a.cpp:2: includes engine/model/group.h, a higher folder of engine "
                "(model is above expr)"])

    def test_build_folders_and_non_sources_are_skipped(self):
        with tempfile.TemporaryDirectory() as root:
            for path in ("build/platform/a.cpp", "build-sanitize/x/a.h", "platform/gdi/notes.txt"):
                f = pathlib.Path(root, path)
                f.parent.mkdir(parents=True)
                f.write_text('#include "engine/model/report.h"\n')
            self.assertEqual(include_order.check(root, []), [])


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The case-label checker on small planted trees: a bare label beyond the
list is refused, and so is a list that no longer matches the tree."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
import case_labels  # noqa: E402

SOURCE = """int f(int code)
{
    switch (code) {
    case RF_MSG_PRINT:
        return 1;
    case 12:
    case -1:
        return 2;
    case u'S':
        return 3;
    default:
        return 0;
    }
}
"""


class CaseLabelsTest(unittest.TestCase):
    def tree(self, files):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        root = pathlib.Path(directory.name)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return root

    def test_counts_only_bare_numbers(self):
        root = self.tree({"engine/window/a.cpp": SOURCE, "host/b.cpp": SOURCE})
        self.assertEqual(case_labels.bare_counts(root), {"engine/window/a.cpp": 2})

    def test_the_list_only_shrinks(self):
        root = self.tree({"engine/window/a.cpp": SOURCE})
        name = "engine/window/a.cpp"
        # (listed, refused)
        cases = [({name: 2}, False), ({}, True), ({name: 1}, True), ({name: 3}, True),
                 ({name: 2, "engine/gone.cpp": 1}, True)]
        for listed, refused in cases:
            with self.subTest(listed=listed):
                self.assertEqual(bool(case_labels.check(root, listed)), refused)


if __name__ == "__main__":
    unittest.main()

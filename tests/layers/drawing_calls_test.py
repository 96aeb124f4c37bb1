#!/usr/bin/env python3
"""The drawing-call checker on small planted trees: the calls that free a
drawing handle count outside platform/gdi only, against a list that may
only shrink."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
import drawing_calls  # noqa: E402

SOURCE = """void f(HDC dc, HBRUSH brush, HWND window)
{
    DeleteObject(brush);
    DeleteDC(dc);
    ReleaseDC(window, dc);
    vx::gdi::GdiObject<HBRUSH> owned(CreateSolidBrush(0));
}
"""


class DrawingCallsTest(unittest.TestCase):
    def test_calls_count_outside_the_drawing_layer(self):
        with tempfile.TemporaryDirectory() as directory:
            root = pathlib.Path(directory)
            for name in ["engine/paint/a.cpp", "platform/gdi/dc.cpp", "host/b.cpp",
                         "tests/engine/c.cpp"]:
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(SOURCE)
            self.assertEqual(drawing_calls.call_counts(root),
                             {"engine/paint/a.cpp": 3, "host/b.cpp": 3})
            # (listed, refused)
            cases = [({"engine/paint/a.cpp": 3, "host/b.cpp": 3}, False),
                     ({"engine/paint/a.cpp": 3}, True),
                     ({"engine/paint/a.cpp": 4, "host/b.cpp": 3}, True)]
            for listed, refused in cases:
                with self.subTest(listed=listed):
                    self.assertEqual(bool(drawing_calls.check(root, listed)), refused)


if __name__ == "__main__":
    unittest.main()

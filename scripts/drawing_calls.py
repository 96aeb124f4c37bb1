#!/usr/bin/env python3
"""Check that drawing handles are freed by their owners.

Pens, brushes, bitmaps, regions and device contexts go through the owners
and scopes of platform/gdi/gdi_owners.h (GdiObject, MemoryDc, ScreenDc,
Selection), which free them on every path; only platform/gdi itself, which
makes them, calls DeleteObject, DeleteDC and ReleaseDC.  The calls left
elsewhere are counted file by file below, and the list may only shrink: a
file with more calls than listed fails, and so does a listed file that has
fewer (lower its count, or remove it from the list, once its handles have
owners).

Usage: drawing_calls.py ROOT   (prints each problem, exits 1 on any)
"""
import re
import sys

import counted_list

# The calls that free a drawing handle by hand, as "file": count.
HAND_FREED = {
    "platform/ui/dialog.cpp": 1,
    "platform/window/controls/edit_control.cpp": 2,
    "platform/window/frame_paint.cpp": 1,
    "platform/window/invalidation.cpp": 1,
    "platform/window/paint.cpp": 1,
    "platform/window/scroll_window.cpp": 4,
    "runtime/fonts/sh_font.cpp": 4,
    "runtime/imagelist/drag_image.cpp": 5,
    "runtime/imagelist/image_list.cpp": 6,
    "runtime/os/paths/fit_path.cpp": 1,
    "runtime/startup/check_bitmaps.cpp": 2,
    "engine/api/current_cell.cpp": 2,
    "engine/api/interface_state.cpp": 1,
    "engine/api/item_operations.cpp": 2,
    "engine/controls/text_gob.cpp": 2,
    "engine/database/sql_layout.cpp": 1,
    "engine/import/import_dialog.cpp": 2,
    "engine/layout/band_areas.cpp": 2,
    "engine/layout/layout_visitor.cpp": 1,
    "engine/layout/row_layout_pass.cpp": 1,
    "engine/model/report_attributes.cpp": 1,
    "engine/paint/accent_helper.cpp": 4,
    "engine/paint/justified_text.cpp": 1,
    "engine/paint/line_primitives.cpp": 3,
    "engine/paint/paint_context.cpp": 3,
    "engine/paint/paint_objects.cpp": 3,
    "engine/paint/painter.cpp": 2,
    "engine/paint/painter_detail.cpp": 3,
    "engine/paint/painter_shapes.cpp": 3,
    "engine/paint/painter_text.cpp": 4,
    "engine/paint/painter_tree.cpp": 2,
    "engine/paint/rotated_text.cpp": 2,
    "engine/pictures/bitmap_colors.cpp": 2,
    "engine/pictures/control_bitmaps.cpp": 1,
    "engine/pictures/default_printer.cpp": 1,
    "engine/pictures/icon_loader.cpp": 1,
    "engine/pictures/picture_animation.cpp": 1,
    "engine/print/arguments_prompt.cpp": 1,
    "engine/print/preview_paint.cpp": 1,
    "engine/print/print_job.cpp": 3,
    "engine/print/print_preview.cpp": 5,
    "engine/print/print_setup.cpp": 1,
    "engine/window/list_box_ctrl.cpp": 2,
    "engine/window/margin_drag.cpp": 1,
    "engine/window/message_dispatch.cpp": 1,
    "engine/window/object_sizing.cpp": 3,
    "engine/window/report_window_create.cpp": 1,
    "engine/window/row_hit_tests.cpp": 1,
    "engine/window/row_indicator.cpp": 3,
    "engine/window/static_ctrl.cpp": 1,
    "engine/window/view_scroll.cpp": 3,
    "engine/window/view_service.cpp": 1,
    "engine/window/window_classes.cpp": 1,
    "engine/window/window_paint.cpp": 1,
    "host/browser/page_browser.cpp": 3,
    "host/command/render_verb.cpp": 2,
}

CALLS = re.compile(r"\b(?:DeleteObject|DeleteDC|ReleaseDC)\s*\(")
# The layers' folders that hold code; platform/gdi makes the handles, and
# the window manager's window surfaces hand out and take back window DCs.
FOLDERS = ["platform", "runtime", "peers", "engine", "drivers", "plugin", "host"]
OWN = ["platform/gdi", "platform/window/window_surface.cpp"]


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

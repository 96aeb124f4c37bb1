#pragma once
// Rows and their controls at window points: a control's rectangle in a
// visible row, the row and column under a point, the foreground or
// background control under a point, and what the focused column shows.
// Rows count from 0.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFFontBlock;
struct RFValueList;

// The window rectangle of a column, table blob or ink picture control in a
// visible row (the right pane of a split view with `pane` 1): its x, y,
// width and height for the row, slid where the control slides, the height
// its autosize height when it autosizes.  Without a control the row's
// rectangle.  0 when the row is not visible or the control of another kind.
int32_t rfGetObjectRect(
    RFReportRecord* report, RECT* rect, int32_t row, RFObjectRecord* control, int32_t pane);
// The same for a control of any kind: a control outside the detail band at
// its place in its band's area (its x and y evaluated for the row).
int32_t rfGetControlRect(
    RFReportRecord* report, RECT* rect, int32_t row, RFObjectRecord* control, int32_t pane);

// The window rectangle of the in-place edit field for a row and a
// focus-list entry (from 0; the column controls in tab order): the entry's
// control in the row as rfGetObjectRect places it, in the pane that holds
// the focus and kept within that pane of a split view, and cut back by
// every shown foreground control over it.  0 when the row or entry does not
// exist, the row plus the control's row in an n-up line does not, the
// control is hidden for the row, nothing of it remains, or, with
// `visibleOnly`, the row is not visible.
int32_t rfGetEditRect(
    RFReportRecord* report, RECT* rect, int32_t row, int32_t focusIndex, int32_t visibleOnly);

// Where a control lies in a row, in report pixels: x from the report's
// left edge, y from the top of the row (of the band for controls outside
// the detail band), slid where the control slides, the height its autosize
// height when it autosizes.
struct RFControlExtent {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
int32_t rfControlExtentInRow(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, RFControlExtent* extent);

// The window rectangle of a visible row's label in the label presentation:
// the row's index from the first visible row places it on the sheet (across
// first, or down first with the top-down setting), a label width plus the
// spacing across and a label height plus the spacing down from the first
// visible row's line; cut at the view's bottom.  0 when the row is not
// visible.
int32_t rfGetLabelRect(RFReportRecord* report, RECT* rect, int32_t row);

// The first shown column, blob or ink control of the detail band whose
// rectangle in a visible row holds a client point; null when none does.
RFObjectRecord* rfObjectAtPoint(RFReportRecord* report, int32_t row, int32_t x, int32_t y);

// The row under a client point (-1 none), kept with the column, blob or ink
// control hit in it as the window's row and object under the pointer (the
// row then moved by the control's row in an n-up line).  A label report
// finds the row by the labels of the visible rows.  Otherwise, when no
// visible row holds the point and rows may differ in height, the row after
// the last visible one is tried too.  The control (null none) also in
// *control.
int32_t rfRowAtPoint(
    RFReportRecord* report, int32_t x, int32_t y, RFObjectRecord** control = nullptr);

// The row and the focus-list entry (from 0, as rfGetEditRect takes it) of a click on a column that
// can take the focus: a tab stop in the focus list whose row exists, not protected unless it is the
// current cell.  1 when found, else 0.
int32_t rfColumnAtPoint(
    RFReportRecord* report, int32_t x, int32_t y, int32_t* row, int32_t* focusIndex);

// The first shown control of the foreground, then the background band whose
// rectangle holds the point (null none); kept as the window's object under
// the pointer.
RFObjectRecord* rfBackgroundObjectAtPoint(RFReportRecord* report, int32_t x, int32_t y);

// What the focused column's control shows: its font block, edit-style word
// and style bit, and its column's code table; 0 or null without a focused
// column.
RFFontBlock* rfCurrentColumnFont(RFReportRecord* report);
uint32_t rfCurrentColumnEditWord(RFReportRecord* report);
uint32_t rfCurrentColumnEditStyle(RFReportRecord* report);
RFValueList* rfCurrentColumnCodeTable(RFReportRecord* report);

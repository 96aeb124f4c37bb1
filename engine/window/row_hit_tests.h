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

// The row under a client point (-1 none), kept with the column, blob or ink
// control hit in it as the window's row and object under the pointer (the
// row then moved by the control's row in an n-up line).  When no visible row
// holds the point and rows may differ in height, the row after the last
// visible one is tried too.  The control (null none) also in *control.
int32_t rfRowAtPoint(
    RFReportRecord* report, int32_t x, int32_t y, RFObjectRecord** control = nullptr);

// The row and the focus-list entry (from 1) of a click on a column that can
// take the focus: a tab stop in the focus list whose row exists, not
// protected unless it is the current cell.  1 when found, else 0.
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

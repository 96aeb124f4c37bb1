#pragma once
// Drawing again what shows an item of a report window: a control in one row
// or in every visible row, a column's control, and after an item changed, everything that shows
// it: its column's control in its row, the controls that depend on the
// column or on the report's aggregates, and the row indicator's rows.
// Rows count from 0, columns from 1.  Nothing without a window or visible
// rows, or while redraw is off.

#include <cstdint>

struct RFReportRecord;
struct RFObjectRecord;

// Invalidates a control in a row (-1: every visible row), in both panes of a
// split view.  A control of the detail band covers its rectangle in the row
// (with rows side by side, the row's line); one of a band at a fixed place
// (the header bands, the footer, the background and foreground bands) its
// rectangle in the band's area; one of the summary or a group band, which
// the layout places between the rows, the detail area.  In print preview the
// window is invalidated.
void rfRedrawObjectRow(RFReportRecord* report, RFObjectRecord* control, int32_t row);
// The control of a column in every visible row; with `update` the window is
// updated at once.
void rfRedrawColumn(RFReportRecord* report, int32_t column, bool update);

// After the item of `row` and `column` changed: the column's control in the
// row, the column's dependents in the row (in every row when they read other
// rows), the controls that show aggregates or other values of all rows in
// every row, and with a row indicator the row and the next one.
void rfRedrawChangedItem(RFReportRecord* report, int32_t row, int32_t column);

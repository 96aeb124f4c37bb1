#pragma once
// The current cell, row selection, row finding and the row indicator of the
// control interface, on a report the frame has resolved.  Rows count from 1
// in arguments and answers.

#include <cstdint>

#include "platform/base/types.h"

struct RFInterfaceState;
struct RFReportRecord;
struct RFObjectRecord;

// The first row from `start` towards `end` (either direction, both clamped
// to the rows) for which the boolean expression is true; 0 when none;
// RF_CTL_UNUSABLE for a null text or one that does not compile.  The
// compiled expression is kept with its text for the next search.
int32_t rfCtlFindRow(RFInterfaceState* state, const WCHAR* expression, int32_t start, int32_t end);
// The first row at or after `row` at which a group of `level` (1 the
// outermost) or an outer one starts; 0 when none.
int32_t rfCtlFindGroupChange(RFReportRecord* report, int32_t row, int32_t level);
// Computes the "for all" aggregates and the groups again.
int32_t rfCtlRecalcGroups(RFReportRecord* report);
// The display text of the current item into `text` (at most length - 1
// characters); its length when `text` is null.  RF_CTL_WRONG_STATE without
// a current cell, RF_CTL_NO_VALUE without a text.
int32_t rfCtlGetCurrentItemText(RFInterfaceState* state, WCHAR* text, int32_t length);
// Puts a text into the in-place edit field of the current item, marked as
// typed: 0; RF_CTL_WRONG_STATE without a current cell or a field, in a
// nested placeholder or a crosstab.
int32_t rfCtlSetCurrentItemText(RFInterfaceState* state, const WCHAR* text);
// The current row and column; RF_CTL_WRONG_STATE without rows.
int32_t rfCtlGetRowColumn(RFInterfaceState* state, int32_t* row, int32_t* column);
// The current column's number, 0 when there is none.
int32_t rfCtlGetCurrentColumn(RFInterfaceState* state);
// Moves the current cell; event 2050 may refuse the move of the row (the
// answer is then 0 and nothing moves), event 2048 follows a move.
int32_t rfCtlSetRowColumn(RFInterfaceState* state, int32_t row, int32_t column);
// Makes a row (from 0) current, with event 2048 when `notify` is set.
void rfCtlSetCurrentRow(RFInterfaceState* state, int32_t newRow, int32_t oldRow, bool notify);
// Gives column `column`'s control in the detail band (the given one, when
// not null) the tab order `order` (0: no tab stop) and sorts the tab list
// again; the focus leaves a column that stopped being a tab stop for the
// first remaining one (and finds one when there was none and rows are),
// and without tab stops there is no current column.  The previous order
// (0 for none), or RF_CTL_UNUSABLE for a negative order or a nested
// placeholder, RF_CTL_BAD_COLUMN for the crosstab style, a bad column, one
// without a tab entry or outside the detail band, RF_CTL_BAD_ROW for a
// column without a control.
int32_t rfCtlSetTabOrder(
    RFInterfaceState* state, int32_t column, int32_t order, RFObjectRecord* control);
// Selects or deselects row n, 0 meaning every row.
int32_t rfCtlSelectRow(RFReportRecord* report, int32_t row, bool select);
int32_t rfCtlIsRowSelected(RFReportRecord* report, int32_t row);
// The first selected row after `row` of a buffer; 0 when none.
int32_t rfCtlNextSelectedRowInBuffer(RFReportRecord* report, int32_t row, int32_t buffer);
// Rows of the primary and filter buffers whose status has the modified
// bit; rows of the delete buffer.
int32_t rfCtlModifiedCount(RFReportRecord* report);
int32_t rfCtlDeletedCount(RFReportRecord* report);
// The row indicator: kind 0 none, 1 focus rectangle, 2 the built-in
// picture, 3 a picture named by `picture` (required for that kind).
int32_t rfCtlSetRowIndicator(
    RFInterfaceState* state, int32_t kind, int32_t anchor, const WCHAR* picture);

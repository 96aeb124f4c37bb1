#pragma once
// Where the rows of the primary buffer lie: the rows visible for the
// report's scroll position and a row's position and window rectangle, read
// from the layout entries that the layout pass wrote in the report's own
// slot.  Rows side by side (several rows per line) share one y.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFLayoutEntry;
struct RFTableRecord;

// What rfGetRowPosition finds out about a row's line.
struct RFRowPosition {
    int32_t row;
    int32_t y;            // the row's own y
    int32_t firstInLine;  // the rows of its line
    int32_t lastInLine;
    int32_t firstShown;  // the first and last rows of the line that have a height
    int32_t lastShown;   // (-1 when none)
    int32_t pageChange;  // the line's page differs from the previous row's
    int32_t groupBreak;  // the line opens groups
    int32_t above;       // the answered y lies above the row's own y
    int32_t answeredY;
};

// The detail band's height in pixels (0 without a detail band).
int32_t rfDetailHeightPixels(const RFReportRecord* report);

// Fills the record's line of a row (0 to count - 1): the run of neighbouring
// rows at the row's y, found by searching outward from it, and the first
// and last of them that have a height (-1 when none has).  Nothing for a
// row out of range.
void rfFindLineBounds(RFReportRecord* report, int32_t row, RFRowPosition* position);
// The y at which the row's block starts (its group headers, or the band
// repeated above a page top); -1 for an empty buffer or a row out of range.
int32_t rfGetRowPosition(RFReportRecord* report, int32_t row, RFRowPosition* position);
// The position of the row before the record's line, or after it (-1 when
// there is none); the record then describes that row.
int32_t rfGetPrevRowPosition(RFReportRecord* report, RFRowPosition* position);
int32_t rfGetNextRowPosition(RFReportRecord* report, RFRowPosition* position);
// The first row of the line of the last row whose y is not below `y` (its
// first row of positive height when that comes later).
int32_t rfFindRowAtY(RFReportRecord* report, int32_t y);
// The first row whose y is greater than `y`; the row count when none is.
int32_t rfFindRowAfterY(RFReportRecord* report, int32_t y);
// The report's layout entry of a row (from 0) of the primary buffer; null
// when the row or its entry does not exist.
RFLayoutEntry* rfLayoutEntryOf(const RFReportRecord* report, int32_t row);
// The same for the primary buffer of a table.
RFLayoutEntry* rfTableLayoutEntryOf(const RFTableRecord* table, int32_t row);
// Recomputes the first and last visible rows for the scroll position and
// the visible height.
void rfComputeVisibleRows(RFReportRecord* report);
// The row's window rectangle (the view's width, the row's height, clamped
// to 16 bits): 0 when the row is out of range or outside the visible range
// (first visible row to last visible row + 1).
int32_t rfGetRowRect(RFReportRecord* report, RECT* rect, int32_t row);

#pragma once
// The handle-based functions of the row operations: insert, delete, reset,
// sort, filter, data sharing, the row ranges, the reset of the update
// status, the change blob and the search for a required item.  Each turns
// the report window into its report under the frame's guard (the owner of
// shared rows where rows change) and calls the report object's operation;
// -5 (RF_CTL_UNUSABLE) when a handle names no report.  Rows count from 1;
// buffers are 0 primary, 1 delete, 2 filter.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

VX_EXPORT int32_t rfInsertRow(HWND window, int32_t before);
VX_EXPORT int32_t rfDeleteRow(HWND window, int32_t row);
VX_EXPORT int32_t rfReset(HWND window);
VX_EXPORT int32_t rfResetUpdate(HWND window);
VX_EXPORT int32_t rfSort(HWND window);
VX_EXPORT int32_t rfSetSort(HWND window, const WCHAR* text);
VX_EXPORT int32_t rfFilter(HWND window);
VX_EXPORT int32_t rfSetFilter(HWND window, const WCHAR* text);
// Reads row `row` (from 1) again from the database by its key: 1, or -1
// when it could not be read.
VX_EXPORT int32_t rfReselectRow(HWND window, int32_t row);
// The report object's current cell: 0 with the row (from 1) and column (0
// for none), -1 for a report without rows or columns or a nested one.
VX_EXPORT int32_t rfCurrentItemPosition(HWND window, int32_t* row, int32_t* column);
VX_EXPORT int32_t rfRowsDiscard(HWND window, int32_t first, int32_t last, int32_t buffer);
// Copies (move 0 or 2) or moves (1) rows to another report, or within one.
VX_EXPORT int32_t rfRowsCopyMove(HWND window, int32_t first, int32_t last, int32_t buffer,
    HWND target, int32_t before, int32_t targetBuffer, int32_t move);
VX_EXPORT int32_t rfShareData(HWND window, HWND target);
VX_EXPORT int32_t rfShareDataOff(HWND window);
// The change blob of the report's rows: its length with the bytes (a block
// of the report's memory, freed with rfFreeReportText) and the row count;
// -1 without rows.
VX_EXPORT int32_t rfGetChanges(HWND window, uint8_t** blob, int32_t reserved, int32_t* size);
VX_EXPORT int32_t rfSetChanges(HWND window, const uint8_t* blob, int32_t size);
// The next item from (row, column) that is null although its column
// requires a value: the row, column and the column's name (a text of the
// report); row 0 when none is.
VX_EXPORT int32_t rfFindRequired(
    HWND window, int32_t buffer, int32_t* row, int32_t* column, WCHAR** name, int32_t changedOnly);

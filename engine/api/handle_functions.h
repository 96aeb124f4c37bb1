#pragma once
// The handle-based functions of the report control: the library's C
// interface.  Each takes the report window (whose first window word holds
// the report record) and answers -5 (RF_CTL_UNUSABLE; null for pointers)
// when the handle names no report; rows and columns count from 1, buffers
// are 0 primary, 1 delete, 2 filter, and results are those of
// control_results.h in the low 16 bits.  Each is a thin adapter over one
// operation of item_operations.h, current_cell.h or data_source.h under
// the frame's guard (api_guard.h).

#include <cstdint>

#include "engine/api/interface_state.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

struct DBITransaction;
struct MemContext;
struct RFReportRecord;

// Events (the host's side of the protocol).
VX_EXPORT intptr_t* rfGetEventArgs(HWND window, RFReportRecord* record);
VX_EXPORT int32_t rfSetActionCode(HWND window, int32_t code, RFReportRecord* record);
VX_EXPORT int32_t rfSetEventCallback(RFReportRecord* record, RFEventCallback callback);
VX_EXPORT int32_t rfSetEventMasks(
    HWND window, uint32_t mask1, uint32_t mask2, RFReportRecord* record);

// Items.
VX_EXPORT int32_t rfGetItemDateTime(
    HWND window, int32_t row, int32_t column, ShDateTime* value, int32_t buffer, int32_t original);
VX_EXPORT int32_t rfGetItemDecimal(
    HWND window, int32_t row, int32_t column, ShDecimal* value, int32_t buffer, int32_t original);
VX_EXPORT int32_t rfGetItemNumber(
    HWND window, int32_t row, int32_t column, double* value, int32_t buffer, int32_t original);
VX_EXPORT int32_t rfGetItemLength(
    HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original);
VX_EXPORT int32_t rfGetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer);
VX_EXPORT int32_t rfGetItemTextAlloc(HWND window, int32_t row, int32_t column, WCHAR** text,
    int32_t buffer, int32_t original, int32_t length, int32_t* lengthOut, MemContext* context);
VX_EXPORT int32_t rfHwndGetItemText(HWND window, int32_t row, int32_t column, WCHAR* text,
    int32_t length, int32_t buffer, int32_t original);
VX_EXPORT int32_t rfGetItemType(HWND window, int32_t column);
VX_EXPORT int32_t rfGetColumnType(HWND window, int32_t column);
VX_EXPORT int32_t rfSetItemDateTime(
    HWND window, int32_t row, int32_t column, const ShDateTime* value);
VX_EXPORT int32_t rfSetItemDecimal(
    HWND window, int32_t row, int32_t column, const ShDecimal* value);
VX_EXPORT int32_t rfSetItemNumber(HWND window, int32_t row, int32_t column, const double* value);
VX_EXPORT int32_t rfSetItemLong(HWND window, int32_t row, int32_t column, const int32_t* value);
VX_EXPORT int32_t rfSetItemReal(HWND window, int32_t row, int32_t column, const float* value);
VX_EXPORT int32_t rfSetItemString(HWND window, int32_t row, int32_t column, const WCHAR* value);
VX_EXPORT int32_t rfSetItemULong(HWND window, int32_t row, int32_t column, const uint32_t* value);
VX_EXPORT int32_t rfSetItemNull(HWND window, int32_t row, int32_t column);
VX_EXPORT int32_t rfSetItemStatus(
    HWND window, int32_t row, int32_t column, int32_t status, int32_t buffer);

// Columns.
VX_EXPORT int32_t rfColumnNumber(HWND window, const WCHAR* name);
VX_EXPORT int32_t rfGetColumnFormat(HWND window, int32_t column, WCHAR* text, int32_t length);
VX_EXPORT int32_t rfColumnFormatLength(HWND window, int32_t column);
VX_EXPORT int32_t rfSetColumnFormat(HWND window, int32_t column, const WCHAR* format);
VX_EXPORT int32_t rfGetColumnValidation(HWND window, int32_t column, WCHAR* text, int32_t length);
VX_EXPORT int32_t rfColumnValidationLength(HWND window, int32_t column);
VX_EXPORT int32_t rfSetColumnValidation(HWND window, int32_t column, const WCHAR* expression);
VX_EXPORT int32_t rfGetValueListEntry(
    HWND window, int32_t column, int32_t entry, WCHAR* text, int32_t length);
VX_EXPORT int32_t rfValueListEntryLength(HWND window, int32_t column, int32_t entry);
VX_EXPORT int32_t rfSetValueListEntry(
    HWND window, int32_t column, const WCHAR* text, int32_t entry);
VX_EXPORT int32_t rfClearColumnValues(HWND window, int32_t column);
VX_EXPORT int32_t rfCheckExpression(HWND window, const WCHAR* text);
// Sizes a column (or a computed field, above 1000) to its widest text in
// the first `rows` rows plus `extra` (null: none), measured on the
// printer's DC with `usePrinter`, else on the window's: RF_CTL_BAD_COLUMN
// for a column without a control.
VX_EXPORT int32_t rfAutoSizeColumn(
    HWND window, int32_t column, int32_t rows, int32_t usePrinter, const WCHAR* extra);
// Moves the named control to the named band ("detail", "header[2]",
// "trailer.1", "foreground" ...), at the end of its list with `toBack`.
VX_EXPORT int32_t rfMoveObject(HWND window, const WCHAR* name, const WCHAR* band, int32_t toBack);
// The expression dialog, owned by `parent`, for any expression or for a
// boolean one: *expression is the text it starts with (null for none); on
// OK it becomes a new text in the report's memory context.  flags bit 0
// accepts an empty expression.  0 when accepted, -9 when cancelled or not
// shown (the report shows no message boxes), RF_CTL_UNUSABLE.
VX_EXPORT int32_t rfExprDialog(
    HWND window, HWND parent, void* reserved, WCHAR** expression, int32_t flags);
VX_EXPORT int32_t rfExprDialogBoolean(
    HWND window, HWND parent, void* reserved, WCHAR** expression, int32_t flags);

// Rows and the current cell.
VX_EXPORT int32_t rfGetRowColumn(HWND window, int32_t* row, int32_t* column);
VX_EXPORT int32_t rfSetRowColumn(HWND window, int32_t row, int32_t column);
// The current column's number; with `nameFlag`, its name (a text of the
// report) as the answer, null for none.
VX_EXPORT intptr_t rfGetCurrentColumn(HWND window, int32_t nameFlag);
VX_EXPORT int32_t rfFindGroupChange(HWND window, int32_t row, int32_t level);
VX_EXPORT int32_t rfRecalcGroups(HWND window);
VX_EXPORT int32_t rfHwndGetCurrentItemText(HWND window, WCHAR* text, int32_t length);
VX_EXPORT int32_t rfSetCurrentItemText(HWND window, const WCHAR* text);
VX_EXPORT int32_t rfCurrentItemTextLength(HWND window);
// Tab-order comparison of two column controls (null sorts last): -1, 0, 1.
VX_EXPORT int32_t rfCompareTabEntries(const void* a, const void* b);
VX_EXPORT int32_t rfNextSelectedRowInBuffer(HWND window, int32_t row, int32_t buffer);
VX_EXPORT int32_t rfFindRow(HWND window, const WCHAR* expression, int32_t start, int32_t end);
VX_EXPORT int32_t rfRowIdOf(HWND window, int32_t row, int32_t buffer);
VX_EXPORT int32_t rfRowOfRowId(HWND window, int32_t rowId, int32_t buffer);
VX_EXPORT int32_t rfSetNoRedraw(HWND window, int32_t flag);
VX_EXPORT int32_t rfRetrieve(HWND window);

// Points of the report window (client coordinates).  The row (from 1, 0
// none) and the column (0 none) under a point: 1 when a row is there.
VX_EXPORT int32_t rfHwndRowAtPoint(
    HWND window, int32_t x, int32_t y, int32_t* row, int32_t* column);
// 1 when the point lies on a column that can take the focus.
VX_EXPORT int32_t rfHwndColumnAtPoint(HWND window, int32_t x, int32_t y);
// The band and row (from 1) under the mouse pointer ("detail\t3",
// "header[2]\t1", "header.1\t4", "trailer.2\t5", "tree.level.1\t4" ...),
// and the named object and row under it ("name\t3", empty for none), cut
// to the text's `length` characters with its terminator: 1.
VX_EXPORT int32_t rfBandAtPointer(HWND window, WCHAR* text, int32_t length);
VX_EXPORT int32_t rfObjectAtPointer(HWND window, WCHAR* text, int32_t length);
// Moves a client point into the named control's frame in a row (clamped to
// 1 ... row count): RF_CTL_NO_VALUE for an unknown name.
VX_EXPORT int32_t rfObjectPosition(HWND window, const WCHAR* name, POINT* point, int32_t row);

// The report and its settings.
VX_EXPORT RFReportRecord* rfReportRecordOf(HWND window);
// The report with its rows as a report-file image: its length (also in
// *size), the bytes in a block of the report's memory context that the
// caller frees (rfFreeReportText or memFree of that context); -1 when the
// image cannot be made.
VX_EXPORT int32_t rfSaveToMemory(HWND window, uint8_t** image, int32_t* size);
// A new report, ready and with its rows, from an image of `length` bytes;
// the window's report (when it has one) is the report it replaces, whose
// flags (and, with the same columns, view) it takes over.  The new report
// has no window of its own (*reportWindow is null) and is destroyed with
// rfDestroyReport.  1 the same columns, 2 other columns, 3 no old report;
// -1 when the bytes hold no report, RF_CTL_UNUSABLE without *report.
VX_EXPORT int32_t rfLoadFromMemory(HWND window, const uint8_t* image, int32_t length, void* host,
    RFReportRecord** report, HWND* reportWindow);
VX_EXPORT WCHAR* rfGetMessageText(HWND window);
VX_EXPORT int32_t rfSetContextOption(HWND window, int32_t value);
VX_EXPORT int32_t rfSetPictureOption(HWND window, int32_t value);
// Replaces the report's style word (bit 0 split scrolling, WS_HSCROLL,
// WS_VSCROLL and the report options of the low word); the scroll bars
// follow it.
VX_EXPORT int32_t rfSetWindowFlags(HWND window, uint32_t flags);
// Rows first ... last get a fixed detail height in report units:
// RF_CTL_UNUSABLE when the detail band sizes itself, RF_CTL_BAD_ROW for
// rows outside the primary buffer.
VX_EXPORT int32_t rfSetDetailHeight(HWND window, int32_t first, int32_t last, int32_t height);

// The data source.
VX_EXPORT int32_t rfGetDbError(HWND window, WCHAR* text, int32_t length);
VX_EXPORT int32_t rfDbErrorTextLength(HWND window);
VX_EXPORT int32_t rfSetTransaction(HWND window, DBITransaction* block);
VX_EXPORT int32_t rfClearTransaction(HWND window);
VX_EXPORT int32_t rfReleaseTransaction(HWND window);
// The report's SQL syntax (a text of the report, not a copy); null for a
// bad window or a report without one.
VX_EXPORT WCHAR* rfSQLGetSyntax(HWND window);
VX_EXPORT int32_t rfSetSqlSyntax(HWND window, const WCHAR* text);
VX_EXPORT int32_t rfSqlBufferCode(HWND window);
VX_EXPORT int32_t rfSqlRow(HWND window);
#define RF_CONNECTION_TEXT_FUNCTIONS(n)                                                            \
    VX_EXPORT int32_t rfGetConnectionText##n(HWND window, WCHAR* text, int32_t length);            \
    VX_EXPORT int32_t rfConnectionTextLength##n(HWND window);                                      \
    VX_EXPORT int32_t rfSetConnectionText##n(HWND window, const WCHAR* text);
RF_CONNECTION_TEXT_FUNCTIONS(1)
RF_CONNECTION_TEXT_FUNCTIONS(2)
RF_CONNECTION_TEXT_FUNCTIONS(3)
RF_CONNECTION_TEXT_FUNCTIONS(4)
RF_CONNECTION_TEXT_FUNCTIONS(5)
RF_CONNECTION_TEXT_FUNCTIONS(6)
RF_CONNECTION_TEXT_FUNCTIONS(7)
RF_CONNECTION_TEXT_FUNCTIONS(8)
#undef RF_CONNECTION_TEXT_FUNCTIONS

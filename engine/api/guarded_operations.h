#pragma once
// The report object's operations that run under the control interface's
// guard for the report window's messages and the handle-based functions:
// the discard of a range of rows, the report's select statement as SQL
// text, and the guarded no-operation.  Each answers -5 (RF_CTL_UNUSABLE)
// when the guard cannot resolve the report.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

// Discards rows first ... last (from 1; last is cut to the count) of a
// buffer (0 primary, 1 delete, 2 filter) of the report that owns the rows:
// 0, or -5 for a bad buffer or range.
int32_t RowsDiscardGuarded(RFReportRecord* record, int32_t first, int32_t last, int32_t buffer);
// The report object's SqlSelectText for the report that owns the rows a
// sharing report shows; the text is a copy in the asking report's memory context.  -5
// also without `text`.
int32_t SqlSelectTextGuarded(RFReportRecord* record, WCHAR** text);
// -1 for a report the guard resolves (the operation does nothing), else -5.
int32_t StubGuarded(RFReportRecord* record);

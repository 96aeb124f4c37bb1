#pragma once
// Sorting the primary buffer by the table's sort keys, and the sort
// text that sets them: the simple syntax of column numbers or
// names each followed directly by A or D ("1A,3D", "name A, salary D"), or
// else a list of expressions with direction words.  Rows move by pointer;
// the delete and filter buffers are not sorted.  Nulls come first in both
// directions; rows equal on every key keep their order.

#include <cstdint>

#include "platform/base/types.h"

struct RFExprSymbols;
struct RFReportRecord;
struct RFSortSpec;

// Parses a sort text into `*slot` (the old keys are freed; a text
// without keys leaves no keys): 1, or 0xFFFF when the text is null or is
// neither simple syntax nor a valid list of expressions (the old keys
// stay).  The keys live in the symbols' memory.
int32_t tblParseSortSpec(
    RFReportRecord* report, RFExprSymbols* symbols, const WCHAR* text, RFSortSpec** slot);
// The report's sort: 1, 0 without keys or rows, -1 when the pending edit
// text is rejected.  The view goes to the first row.
int32_t tblSort(RFReportRecord* report);
// The silent sort (after filtering, loading, sharing): 1, or 0 without keys
// or rows; with `relayout` the report is laid out again.
int32_t tblResort(RFReportRecord* report, bool relayout);

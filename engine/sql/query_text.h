#pragma once
// The criteria and sort choices of query mode as select clauses: a criteria
// text that joins the select's WHERE clause and a sort text that replaces
// its ORDER BY, written in the graphic select syntax (WHERE and ORDER
// clauses) when the select is a graphic one, else as SQL.  Every value is a
// literal of its column's type: strings quoted with their quotes doubled,
// numbers checked, dates in the driver's form.

#include <string>

#include "platform/base/types.h"

struct RFReportRecord;

// The criteria text, a new text in the report's memory context; null
// without a query state or a transaction block, or when no cell holds a
// criterion.
WCHAR* rfQueryWhereText(RFReportRecord* report);

// The sort text, a new text in the report's memory context; null unless
// the report is in query-sort mode with a query state and a transaction
// block, or when no column has a sort choice.
WCHAR* rfQuerySortText(RFReportRecord* report);

// The select with the criteria text joining its conditions and the sort
// text as its order: a new text in the report's memory context; null when
// the report has neither, or when a text cannot be merged (the select then
// goes as it is).
WCHAR* rfQueryMergeIntoSelect(RFReportRecord* report, const WCHAR* select);

// A text for a string of the graphic select syntax: "~" before each double
// quote and "~".
std::u16string rfQueryEscapeLiteral(const std::u16string& text);

#pragma once
// The report source parser: the release statement, the clause loop that
// hands each clause to its class's parser, the "reportflow(" clause and the
// finishing steps at the end of the input.

#include <cstdint>

#include "engine/base/parse_context.h"
#include "platform/base/types.h"

// Skips leading "$VXExport" lines; null when such a line has no line feed.
const WCHAR* rfSkipExportHeaders(const WCHAR* source);
// Reads "release n;" and answers the release (0 when the statement is not
// complete).
double rfParseRelease(RFParseContext* ctx);
// Whether a release number is one the parser reads.
bool rfReleaseAccepted(double release);

// Reads clauses to the end of the input and finishes the definition:
// 0 success, 1 syntax error (the first error text is in the context).
int rfParseSyntax(RFParseContext* ctx);
int rfParseReportflowAttrs(RFParseContext* ctx, int32_t level);
int rfFinishDefinition(RFParseContext* ctx);
// The table columns' expressions that wait for the whole table section
// (the computed columns), compiled once per compile: by the first clause
// that needs them, else when the definition is finished.  0, or 1 when a
// step fails.
int rfCompilePendingColumnExprs(RFParseContext* ctx);

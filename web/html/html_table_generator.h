#pragma once
// The rows of a report as an HTML page, for Describe of
// "reportflow.data.htmltable", "htmltable.stylesheet" and
// "reportflow.data.html": the generation arguments made from the report,
// the report laid out by a page renderer (or, for a style without a page,
// the plain row table) through the tag writer of the report's HTML level,
// and, unless the report is a web report, a title element in front.

#include <cstdint>
#include <string>

#include "runtime/strings/str_buf.h"

struct RFParseContext;
struct RFReportRecord;

// `readOnly` makes the page without input fields; `noWebRF` treats the
// report as no web report; `positioned` lets an HTML 4.0 page place its
// bands and controls absolutely instead of in a table.  The title element
// (or nothing) goes to `title`, the page to `body`.  0, or -1 without a
// report.
int32_t rfGenerateHTMLTable(RFReportRecord* report, bool readOnly, bool noWebRF, bool positioned,
    std::u16string& title, ShStrBuf* body);
// The Describe answers, the title and the page: "reportflow.data.htmltable"
// (a table in every HTML level) and "reportflow.data.html" (an HTML 4.0
// page positioned); 1 when answered.
int rfDescribeHTMLTable(RFParseContext* ctx, RFReportRecord* report);
int rfDescribeHTMLPage(RFParseContext* ctx, RFReportRecord* report);
